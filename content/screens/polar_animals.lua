-- The polar animals' shore (visit 7, improper items): visitors have left litter on the
-- ice. Each piece is picked up and carried to the bin. The keepers' catch of ten fish
-- lies about as the shore's list, and the penguins' sign stands misplaced in the water.
-- Scene pictures stand 69 px lower in the table than on screen (the scene sits above the
-- HUD band).
dofile("scripts/scene_common.lua")

return scene_style {
  screen_name = "polar_animals",
  screen_id = 7,
  screen_directory = "scenes/polar_animals/",

  scene_items = {
    { name = "polar_animals_background", image = { image = "background.png", x = 0, y = 69 } },
    { name = "polar_animals_ba_trash", image = { image = "trash.png", x = 900, y = 629 } },
    { name = "polar_animals_mc_paper8", image = { image = "paper8.png", x = 130, y = 499 } },
    { name = "polar_animals_li_can", image = { image = "can.png", x = 600, y = 669 } },
    { name = "polar_animals_li_bottle", image = { image = "bottle.png", x = 880, y = 489 } },
    { name = "polar_animals_li_bag", image = { image = "bag.png", x = 480, y = 539 } },
    -- The keepers' catch for the shore's animals, counted fish by fish (the list).
    { name = "polar_animals_ls_fish1", image = { image = "fish1.png", x = 20, y = 509 } },
    { name = "polar_animals_ls_fish2", image = { image = "fish2.png", x = 250, y = 524 } },
    { name = "polar_animals_ls_fish3", image = { image = "fish3.png", x = 380, y = 524 } },
    { name = "polar_animals_ls_fish4", image = { image = "fish4.png", x = 580, y = 449 } },
    { name = "polar_animals_ls_fish5", image = { image = "fish5.png", x = 660, y = 499 } },
    { name = "polar_animals_ls_fish6", image = { image = "fish6.png", x = 760, y = 469 } },
    { name = "polar_animals_ls_fish7", image = { image = "fish7.png", x = 960, y = 449 } },
    { name = "polar_animals_ls_fish8", image = { image = "fish8.png", x = 500, y = 709 } },
    { name = "polar_animals_ls_fish9", image = { image = "fish9.png", x = 700, y = 719 } },
    { name = "polar_animals_ls_fish10", image = { image = "fish10.png", x = 800, y = 669 } },
    -- The penguins' sign has blown into the water; its place on the floe stays empty.
    { name = "polar_animals_hi_sign", image = { image = "sign.png", x = 440, y = 669 } },
    { name = "polar_animals_hi_sign_place", image = { image = "sign_place.png", x = 330, y = 349 } },
  },

  -- Each piece of litter needs an icon: the line's picture of it is what the hand carries.
  hud_items = {
    { name = "polar_animals_mc_paper8_silhouette", image = { image = "paper8_silhouette.png" } },
    { name = "polar_animals_li_can_silhouette", image = { image = "can_silhouette.png" } },
    { name = "polar_animals_li_bottle_silhouette", image = { image = "bottle_silhouette.png" } },
    { name = "polar_animals_li_bag_silhouette", image = { image = "bag_silhouette.png" } },
    { name = "polar_animals_hi_sign_silhouette", image = { image = "sign_silhouette.png" } },
  },

  -- The list of the shore: a plain scene shows its fish without collecting them (the
  -- minigame screens collect theirs page by page).
  list_items = {
    { item_set = "polar_animals_ls_fish1" },
    { item_set = "polar_animals_ls_fish2" },
    { item_set = "polar_animals_ls_fish3" },
    { item_set = "polar_animals_ls_fish4" },
    { item_set = "polar_animals_ls_fish5" },
    { item_set = "polar_animals_ls_fish6" },
    { item_set = "polar_animals_ls_fish7" },
    { item_set = "polar_animals_ls_fish8" },
    { item_set = "polar_animals_ls_fish9" },
    { item_set = "polar_animals_ls_fish10" },
  },
  -- A misplaced thing, shown with the place where it belongs.
  hidden_items = {
    { misplaced_set = "polar_animals_hi_sign", correct_set = "polar_animals_hi_sign_place",
      siluete_set = "polar_animals_hi_sign_silhouette", description = "str_polar_animals_hi_sign" },
  },

  groups = {
    { id = 7, items = {
        { item = "polar_animals_mc_paper8", short_type = "li" },
        { item = "polar_animals_li_can", short_type = "li" },
        { item = "polar_animals_li_bottle", short_type = "li" },
        { item = "polar_animals_li_bag", short_type = "li" },
        { item = "polar_animals_ba_trash", short_type = "ba" } } },
    -- The shorter visits of the map, a few of the same things each.
    { id = 20, items = {
        { item = "polar_animals_li_can", short_type = "li" },
        { item = "polar_animals_li_bag", short_type = "li" },
        { item = "polar_animals_ba_trash", short_type = "ba" } } },
    { id = 22, items = {
        { item = "polar_animals_li_bottle", short_type = "li" },
        { item = "polar_animals_mc_paper8", short_type = "li" },
        { item = "polar_animals_ba_trash", short_type = "ba" } } },
    { id = 24, items = {
        { item = "polar_animals_li_can", short_type = "li" },
        { item = "polar_animals_li_bottle", short_type = "li" } } },
    { id = 26, items = {
        { item = "polar_animals_li_bag", short_type = "li" },
        { item = "polar_animals_li_bottle", short_type = "li" },
        { item = "polar_animals_ba_trash", short_type = "ba" } } },
    { id = 28, items = {
        { item = "polar_animals_mc_paper8", short_type = "li" },
        { item = "polar_animals_li_bag", short_type = "li" } } },
    { id = 30, items = {
        { item = "polar_animals_li_can", short_type = "li" },
        { item = "polar_animals_mc_paper8", short_type = "li" },
        { item = "polar_animals_ba_trash", short_type = "ba" } } },
    { id = 32, items = {
        { item = "polar_animals_li_bag", short_type = "li" },
        { item = "polar_animals_li_can", short_type = "li" } } },
    { id = 34, items = {
        { item = "polar_animals_li_bottle", short_type = "li" },
        { item = "polar_animals_li_can", short_type = "li" },
        { item = "polar_animals_li_bag", short_type = "li" },
        { item = "polar_animals_ba_trash", short_type = "ba" } } },
    { id = 36, items = {
        { item = "polar_animals_mc_paper8", short_type = "li" },
        { item = "polar_animals_li_bottle", short_type = "li" } } },
  },
}
