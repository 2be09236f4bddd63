-- The beasts' wood (visit 6, the asked-for animal): a line of the HUD asks for an animal;
-- the player selects it and clicks that animal. Another animal costs a star. Scene
-- pictures stand 69 px lower in the table than on screen (the scene sits above the HUD
-- band).
dofile("scripts/scene_common.lua")

return scene_style {
  screen_name = "beasts",
  screen_id = 6,
  screen_directory = "scenes/beasts/",

  scene_items = {
    { name = "beasts_background", image = { image = "background.png", x = 0, y = 69 } },
    { name = "beasts_li_coyote", image = { image = "coyote.png", x = 160, y = 449 } },
    { name = "beasts_li_bear", image = { image = "bear.png", x = 560, y = 389 } },
    { name = "beasts_li_raccoon", image = { image = "raccoon.png", x = 840, y = 589 } },
  },

  groups = {
    { id = 6, items = {
        { item = "beasts_li_coyote", short_type = "li" },
        { item = "beasts_li_bear", short_type = "li" },
        { item = "beasts_li_raccoon", short_type = "li" } } },
  },
}
