-- The catalogue of scenes: one entry per visit, a playable appointment at one of the
-- zoo's screens. Several visits may share a screen; each screen name gets one screen
-- index (1, 2, ... in the order names first appear).
--   screen       screen name (at most 50 characters)
--   visit_id     1..95, unique
--   description  display name
--   icon, text   optional { x, y } positions on the map
-- The other keys (name, gameplay, rank, reward, pausal, cheatbonus) are the map's.
-- The ids 2 and 11 to 14 are kept for the minigame screens.
return {
  { screen = "elephants", visit_id = 1, description = "visit_elephants_1",
    icon = { 212, 318 }, text = { 190, 350 },
    name = "visit_elephants_1_name", gameplay = "find", rank = 1, reward = 10, pausal = 5 },
  { screen = "polar_animals", visit_id = 7, description = "visit_polar_animals_1",
    icon = { 604, 241 }, text = { 580, 270 },
    name = "visit_polar_animals_1_name", gameplay = "improper", rank = 1, reward = 10, pausal = 5 },
  { screen = "giraffes", visit_id = 3, description = "visit_giraffes_1",
    icon = { 795, 402 }, text = { 770, 435 },
    name = "visit_giraffes_1_name", gameplay = "feed", rank = 2, reward = 15, pausal = 5 },
  { screen = "elephants", visit_id = 4, description = "visit_elephants_2",
    icon = { 212, 318 }, text = { 190, 350 },
    name = "visit_elephants_2_name", gameplay = "camera", rank = 2, reward = 15, pausal = 5 },
}
