-- The apes' island (visit 5, listed items): the tutorial, a profile's first scene. The
-- tips of the first scene point at the monkey in the tree (apes_mc_monkey6), then at the
-- two stars hidden in the scene (apes_pr_star4, apes_pr_star5) and at the hint button.
-- Scene pictures stand 69 px lower in the table than on screen (the scene sits above the
-- HUD band).
dofile("scripts/scene_common.lua")

return scene_style {
  screen_name = "apes",
  screen_id = 5,
  screen_directory = "scenes/apes/",

  scene_items = {
    { name = "apes_background", image = { image = "background.png", x = 0, y = 69 } },
    { name = "apes_mc_monkey6", image = { image = "monkey6.png", x = 150, y = 209 } },
    { name = "apes_mc_monkey2", image = { image = "monkey2.png", x = 760, y = 449 } },
    { name = "apes_mc_monkey4", image = { image = "monkey4.png", x = 850, y = 229 } },
    { name = "apes_li_banana", image = { image = "banana.png", x = 300, y = 589 } },
    { name = "apes_li_coconut", image = { image = "coconut.png", x = 560, y = 665 } },
    { name = "apes_li_mango", image = { image = "mango.png", x = 90, y = 539 } },
    -- Two stars hidden in the scene, a star each.
    { name = "apes_pr_star4", image = { image = "star4.png", x = 652, y = 391 } },
    { name = "apes_pr_star5", image = { image = "star5.png", x = 196, y = 690 } },
  },
  scene_items_animations = {
    { name = "apes_mc_monkey6", referenced_animation = "_sway" },
  },

  hud_items = {
    { name = "apes_li_banana_silhouette", image = { image = "banana_silhouette.png" } },
    { name = "apes_li_coconut_silhouette", image = { image = "coconut_silhouette.png" } },
    { name = "apes_li_mango_silhouette", image = { image = "mango_silhouette.png" } },
  },

  clickable_parts = {
    { name = "apes_pr_star4", action_to_do = "take", action_type = "click", stars_to_add = 1,
      warning_particles = "true" },
    { name = "apes_pr_star5", action_to_do = "take", action_type = "click", stars_to_add = 1,
      warning_particles = "true" },
  },

  collections_items = {
    { name = "coll_apes_monkeys",
      set = { { item_set = "apes_mc_monkey6" }, { item_set = "apes_mc_monkey2" },
              { item_set = "apes_mc_monkey4" } } },
  },
  groups = {
    { id = 5, items = {
        { item = "apes_mc_monkey6", short_type = "mc" },
        { item = "apes_li_banana", short_type = "li" },
        { item = "apes_li_coconut", short_type = "li" },
        { item = "apes_li_mango", short_type = "li" } } },
  },
}
