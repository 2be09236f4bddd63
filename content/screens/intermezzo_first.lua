-- The intermezzo of a promotion: the player's figure at the new rank steps onto the stage
-- beside the director, and the message box congratulates. The main loop plays it when the
-- player's rank has risen. A click or a key leaves it.
dofile("scripts/cutscene_common.lua")

return cutscene_style {
  screen_name = "intermezzo_first",
  scene_items = {
    { name = "intermezzo_first_background", image = { image = "intermezzo_background.png", x = 0, y = 0 } },
  },
}
