-- The intro: the tour bus brings the new keeper to the zoo's gate, where the director waits.
-- The message box opens when the bus has stopped (half its drive); the screen fades out as
-- the bus drives through the gate. The main loop plays it once for a new profile, before
-- its first map. A click starts it at once; keys do nothing.
dofile("scripts/cutscene_common.lua")

return cutscene_style {
  screen_name = "intro",
  scene_items = {
    { name = "intro_background", image = { image = "intro_background.png", x = 0, y = 0 } },
    { name = "intro_pr_avatar", image = { image = "bus.png", x = 10, y = 488 } },
  },
  scene_items_animations = {
    cutscene_walk("intro_pr_avatar", { { 0, -420, 0 }, { 1800, 0, 0 }, { 2600, 0, 0 }, { 4000, 980, 0 } }),
  },
}
