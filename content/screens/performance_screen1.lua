-- A developer test screen, opened only by a script: the sample text of one language in
-- four fonts, a flag for the language, and a button per language that switches to it.
-- Its items come from the "texts" table, pictures in map_menu/map/images/. It has no HUD
-- and stores nothing of its own; it needs a selected minigame or visit (its screen_id).
dofile("scripts/scene_common.lua")

local function sample(name, family, y)
  return { name = name, text = { text = "", x = 112, y = y, width = 800, height = 50,
                                 font = family, font_size = 26, color = { 1, 1, 1, 1 } } }
end

return scene_style {
  type = "PerformanceScreen1",
  screen_name = "performance_screen1",
  screen_id = 11,
  screen_directory = "scenes/performance/",
  groups = {},

  scene_items = {
    { name = "performance_screen1_background", image = { image = "languages.png" } },
  },
  texts = {
    { name = "performancescreen1_title", text = { text = "", x = 112, y = 90, width = 800,
                                                  height = 40, font_size = 24 } },
    { name = "performancescreen1_pr_examplegerman", image = { image = "language_german.png", x = 452, y = 150 } },
    { name = "performancescreen1_pr_exampleenglish", image = { image = "language_english.png", x = 452, y = 150 } },
    sample("performancescreen1_grobold", "DejaVu Sans:bold", 260),
    sample("performancescreen1_comicstrip", "DejaVu Sans Mono", 330),
    sample("performancescreen1_arial", "DejaVu Sans", 400),
    sample("performancescreen1_garamont", "DejaVu Serif", 470),
    { name = "performancescreen1_pr_btngerman", image = { image = "language_button_german.png", x = 330, y = 600 } },
    { name = "performancescreen1_pr_btnenglish", image = { image = "language_button_english.png", x = 544, y = 600 } },
  },
}
