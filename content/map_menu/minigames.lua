-- The catalogue of minigames: one entry per minigame screen; the progress keeps a record
-- for each (at most 20).
--   name          screen name (at most 50 characters)
--   index         the minigame index, unique
--   display_name  display name
return {
  { name = "pexeso", index = 1, display_name = "minigame_pexeso" },
  { name = "kufr", index = 2, display_name = "minigame_kufr" },
  { name = "puzzle", index = 3, display_name = "minigame_puzzle" },
}
