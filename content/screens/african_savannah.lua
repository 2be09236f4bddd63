-- The African savannah (visit 3, feeding): the zebra and the giraffe eat vegetables, the
-- lion eats meat. The foods are the HUD's lines: a food is taken by its line and given to
-- the hungry animal that eats it; a wrong food costs a star. Scene pictures stand 69 px
-- lower in the table than on screen (the scene sits above the HUD band).
dofile("scripts/scene_common.lua")

return scene_style {
  screen_name = "african_savannah",
  screen_id = 3,
  screen_directory = "scenes/african_savannah/",

  scene_items = {
    { name = "african_savannah_background", image = { image = "background.png", x = 0, y = 69 } },
    { name = "african_savannah_li_zebra", image = { image = "zebra.png", x = 120, y = 429 } },
    { name = "african_savannah_li_giraffe", image = { image = "giraffe.png", x = 470, y = 229 } },
    { name = "african_savannah_li_lion", image = { image = "lion.png", x = 760, y = 469 } },
  },

  -- The foods: "<screen>_fo_<food>", each named by its text; the trash set is no food.
  hud_items = {
    { name = "african_savannah_fo_vegetable", image = { image = "food_vegetable.png" } },
    { name = "african_savannah_fo_meat", image = { image = "food_meat.png" } },
    { name = "african_savannah_fo_trash", visible = false, image = { image = "food_meat.png" } },
    -- The name of the food under the mouse (placed at its line when shown).
    { name = "hud_entry_tooltip", text = { x = -600, y = 640, width = 200, height = 24, font_size = 16,
                                           color = { 1, 0.97, 0.85, 1 } } },
  },

  -- Which food each animal eats: the first food whose name holds the group's id.
  gameplay_groups = {
    { id = "vegetable", items = { { item = "african_savannah_li_zebra" },
                                  { item = "african_savannah_li_giraffe" } } },
    { id = "meat", items = { { item = "african_savannah_li_lion" } } },
  },

  groups = {
    { id = 3, items = {
        { item = "african_savannah_li_zebra", short_type = "li" },
        { item = "african_savannah_li_giraffe", short_type = "li" },
        { item = "african_savannah_li_lion", short_type = "li" } } },
  },
}
