-- The polar animals' shore (visit 7, improper items): visitors have left litter on the
-- ice. Each piece is picked up and carried to the bin. Scene pictures stand 69 px lower in
-- the table than on screen (the scene sits above the HUD band).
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
  },

  -- Each piece of litter needs an icon: the line's picture of it is what the hand carries.
  hud_items = {
    { name = "polar_animals_mc_paper8_silhouette", image = { image = "paper8_silhouette.png" } },
    { name = "polar_animals_li_can_silhouette", image = { image = "can_silhouette.png" } },
    { name = "polar_animals_li_bottle_silhouette", image = { image = "bottle_silhouette.png" } },
    { name = "polar_animals_li_bag_silhouette", image = { image = "bag_silhouette.png" } },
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
