-- The catalogue of minigames: one entry per minigame screen; the progress keeps a record
-- for each (at most 20). The map's icons launch them by these indices, which the visits
-- never use: 2 the card test, 11 to 14 the memory game, the guessing game, the scene
-- puzzle and the food network.
--   name          screen name (at most 50 characters): the style is screens/<name>.lua
--   index         the minigame index, unique
--   display_name  display name
return {
  { name = "cardtest", index = 2, display_name = "minigame_cardtest" },
  { name = "pexeso", index = 11, display_name = "minigame_pexeso" },
  { name = "kufr", index = 12, display_name = "minigame_kufr" },
  { name = "puzzle_1", index = 13, display_name = "minigame_puzzle" },
  { name = "channel", index = 14, display_name = "minigame_channel" },
}
