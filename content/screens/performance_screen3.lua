-- A developer test screen, opened only by a script: a plain scene with the scene HUD and
-- nothing to play.
dofile("scripts/scene_common.lua")

return scene_style {
  type = "PerformanceScreen3",
  screen_name = "performance_screen3",
  screen_id = 11,
  screen_directory = "scenes/performance/",
  groups = {},

  scene_items = {
    { name = "performance_screen3_background", image = { image = "plain.png", x = 0, y = 69 } },
  },
}
