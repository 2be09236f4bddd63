-- The scene jigsaw (minigame 13, the map's third minigame): a picture of the zoo cut into
-- six pieces. The grey picture lies in the middle; the pieces lie along the edges, turned,
-- and go back onto it upright. Two pictures (set01/, set02/): a fresh game draws one.
-- Scene pictures stand 69 px lower in the tables than on screen (the scene sits above the
-- HUD band); the picture and its pieces are moved by (289, 250) more, so the picture's
-- top-left corner (30, 29) lands at (319, 210) and the picture fills the drop area's middle.
dofile("scripts/scene_common.lua")

-- Piece k of the 3 x 2 cut, 140 x 150 px each: its place in the picture.
local function piece(k)
  local column, row = k % 3, math.floor(k / 3)
  return { name = "puzzle_pr_piece" .. k,
           image = { image = "piece" .. k .. ".png", x = 30 + 140 * column, y = 29 + 150 * row } }
end

return scene_style {
  type = "Puzzle",
  screen_name = "puzzle_1",
  screen_id = 13,
  screen_directory = "scenes/puzzle_1/",

  -- A minigame has no gameplay group of its own.
  groups = {},

  puzzle = { tiles_starting_index = 1, sets = 2, set_mask = "set%02d/",
             mission_hint = "puzzle_mission_hint" },

  scene_items = {
    { name = "puzzle_1_table", image = { image = "table.png", x = 0, y = 69 } },
    -- The turn button, below the picture; its highlight pulses while a piece is carried.
    { name = "puzzle_pr_buttonrotatena", image = { image = "rotate.png", x = 480, y = 644 } },
    { name = "puzzle_pr_buttonrotatemo", image = { image = "rotate_mo.png", x = 480, y = 644 } },
    { name = "puzzle_pr_buttonrotatedown", image = { image = "rotate_down.png", x = 480, y = 644 } },
  },
  scene_items_animations = {
    { name = "puzzle_pr_buttonrotatemo", type = "transparency", animation_duration = 900,
      { time = 0, x = 0.3 }, { time = 450, x = 1 }, { time = 900, x = 0.3 } },
  },

  -- From the picture set's folder: the grey picture under the pieces, the colour picture
  -- over them (it fades in when the last piece is fixed).
  full_bellow = {
    { name = "puzzle_bg_pr_grayscene", image = { image = "gray.png", x = 30, y = 29 } },
  },
  pieces = { piece(0), piece(1), piece(2), piece(3), piece(4), piece(5) },
  full_over = {
    { name = "puzzle_bg_pr_colorscene", image = { image = "color.png", x = 30, y = 29 } },
  },
}
