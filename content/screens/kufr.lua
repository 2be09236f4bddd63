-- The guessing game (minigame 12): a hidden animal under 4 x 5 covers. Lift covers and pick
-- its name from the four at the bottom; three animals, a round each. The tiles are files
-- of scenes/kufr/tiles/: the covers top_<tile>.png and, per picture, the pieces
-- bottom_<picture>_<tile>.png, laid out from (312, 150) on screen. Picture p is named by
-- the text kufr_name_<p>; the other names are offered as wrong ones.
dofile("scripts/scene_common.lua")

return scene_style {
  type = "Kufr",
  screen_name = "kufr",
  screen_id = 12,
  screen_directory = "scenes/kufr/",
  -- A minigame has no gameplay group of its own.
  groups = {},

  kufr_config = {
    rows = 4, cols = 5,
    tiles_top_mask = "tiles/top_%04d.png",
    tiles_bottom_mask = "tiles/bottom_%02d_%04d.png",
    tiles_shadow = "kufr_pr_shadow",
    tiles_starting_index = 1,
    offsetx = 312, offsety = 150,
    names_count = 4, names = "kufr_name_%d",
    mission_hint = "kufr_mission_hint",
    sets = 3,
  },

  scene_items = {
    { name = "kufr_background", image = { image = "background.png", x = 0, y = 69 } },
    -- The grid over the tiles stands where it is written (the game undoes the scene's move).
    { name = "kufr_matrix_pr_matrix", image = { image = "grid.png", x = 312, y = 150 } },
    -- Cloned as the shadow of every turning cover; never drawn itself.
    { name = "kufr_pr_shadow", visible = false, image = { image = "shadow.png" } },
  },
}
