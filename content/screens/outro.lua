-- The outro: in the evening the keeper walks up to the gate, where the director waits, and
-- on into the zoo. It ends the game: the progress starts anew and the map opens on its main
-- menu. The main loop plays it when the TV studio's milestone broadcast names it. A click
-- starts it at once; keys do nothing.
dofile("scripts/cutscene_common.lua")

return cutscene_style {
  screen_name = "outro",
  scene_items = {
    { name = "outro_background", image = { image = "outro_background.png", x = 0, y = 0 } },
    { name = "outro_pr_avatar", image = { image = "../../avatars/keeper.png", x = 80, y = 400 } },
  },
  scene_items_animations = {
    cutscene_walk("outro_pr_avatar", { { 0, -300, 0 }, { 2000, 0, 0 }, { 3200, 0, 0 }, { 5000, 360, -40 } }),
  },
}
