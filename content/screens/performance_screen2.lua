-- A developer test screen, opened only by a script: a disk runs along a generated arc
-- path, and a click on the parrot swaps the two avatars with a wipe. No HUD.
dofile("scripts/scene_common.lua")

return scene_style {
  type = "PerformanceScreen2",
  screen_name = "performance_screen2",
  screen_id = 11,
  screen_directory = "scenes/performance/",
  groups = {},

  scene_items = {
    { name = "performance_screen2_background", image = { image = "path.png" } },
    { name = "performancescreen2_pr_disk", image = { image = "disk.png", x = 200, y = 300 } },
    { name = "performancescreen2_pr_parrot", image = { image = "parrot.png", x = 600, y = 220 } },
    { name = "performancescreen2_pr_avatar1", image = { image = "avatar1.png", x = 420, y = 470 } },
    { name = "performancescreen2_pr_avatar2", image = { image = "avatar2.png", x = 620, y = 470 } },
  },
}
