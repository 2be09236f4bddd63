-- The catalogue of scenes: one entry per visit, a playable appointment at one of the
-- zoo's screens. Several visits may share a screen; each screen name gets one screen
-- index (1, 2, ... in the order names first appear).
--   screen       screen name (at most 50 characters); its style is screens/<screen>.lua,
--                whose `groups` holds a group for the visit
--   visit_id     1..95, unique; 2 and 11 to 14 are the minigames'
--   description  display name (a string-table key)
--   icon, text   optional { x, y } positions on the map
-- The map reads the same entries (screens/map_menu.lua: visits_new = dofile(...)) with
-- its keys: name, gameplay, rank, reward, pausal, cheatbonus. It offers the visits in this
-- order, at most two at a time: list each screen's visits in the order they are played.
return {
  -- The tutorial: its tips belong to a profile's very first scene.
  { screen = "apes", visit_id = 5, description = "visit_5", name = "visit_5_name",
    gameplay = "improper sill", rank = 1, reward = 10, pausal = 5 },
  -- The second visit waits for rank 2: the map introduces the card test that raises it.
  { screen = "elephants", visit_id = 1, description = "visit_1", name = "visit_1_name",
    gameplay = "animal coll", rank = 2, reward = 10, pausal = 5 },
  { screen = "polar_animals", visit_id = 7, description = "visit_7", name = "visit_7_name",
    gameplay = "improper list", rank = 1, reward = 10, pausal = 5 },
  { screen = "polar_animals", visit_id = 20, description = "visit_20", name = "visit_20_name",
    gameplay = "improper list", rank = 1, reward = 10, pausal = 5 },
  { screen = "elephants", visit_id = 21, description = "visit_21", name = "visit_21_name",
    gameplay = "animal coll", rank = 1, reward = 10, pausal = 5 },
  { screen = "african_savannah", visit_id = 3, description = "visit_3", name = "visit_3_name",
    gameplay = "feed animals", rank = 1, reward = 15, pausal = 5 },
  { screen = "elephants", visit_id = 4, description = "visit_4", name = "visit_4_name",
    gameplay = "photos animals", rank = 1, reward = 15, pausal = 5 },
  { screen = "beasts", visit_id = 6, description = "visit_6", name = "visit_6_name",
    gameplay = "concrete_animal", rank = 1, reward = 10, pausal = 5 },
  { screen = "polar_animals", visit_id = 22, description = "visit_22", name = "visit_22_name",
    gameplay = "improper list", rank = 1, reward = 10, pausal = 5 },
  { screen = "elephants", visit_id = 23, description = "visit_23", name = "visit_23_name",
    gameplay = "improper sill", rank = 1, reward = 10, pausal = 5 },
  { screen = "polar_animals", visit_id = 24, description = "visit_24", name = "visit_24_name",
    gameplay = "improper sill", rank = 1, reward = 10, pausal = 5 },
  { screen = "elephants", visit_id = 25, description = "visit_25", name = "visit_25_name",
    gameplay = "improper coll", rank = 1, reward = 12, pausal = 5 },
  { screen = "polar_animals", visit_id = 26, description = "visit_26", name = "visit_26_name",
    gameplay = "improper list", rank = 1, reward = 10, pausal = 5 },
  { screen = "elephants", visit_id = 27, description = "visit_27", name = "visit_27_name",
    gameplay = "animal coll", rank = 1, reward = 10, pausal = 5 },
  { screen = "polar_animals", visit_id = 28, description = "visit_28", name = "visit_28_name",
    gameplay = "improper coll", rank = 1, reward = 10, pausal = 5 },
  { screen = "elephants", visit_id = 29, description = "visit_29", name = "visit_29_name",
    gameplay = "improper sill", rank = 1, reward = 10, pausal = 5 },
  { screen = "polar_animals", visit_id = 30, description = "visit_30", name = "visit_30_name",
    gameplay = "improper list", rank = 1, reward = 10, pausal = 5 },
  { screen = "elephants", visit_id = 31, description = "visit_31", name = "visit_31_name",
    gameplay = "improper coll", rank = 1, reward = 12, pausal = 5 },
  { screen = "polar_animals", visit_id = 32, description = "visit_32", name = "visit_32_name",
    gameplay = "improper sill", rank = 1, reward = 10, pausal = 5 },
  { screen = "elephants", visit_id = 33, description = "visit_33", name = "visit_33_name",
    gameplay = "animal coll", rank = 1, reward = 10, pausal = 5 },
  { screen = "polar_animals", visit_id = 34, description = "visit_34", name = "visit_34_name",
    gameplay = "improper list", rank = 1, reward = 12, pausal = 5 },
  { screen = "elephants", visit_id = 35, description = "visit_35", name = "visit_35_name",
    gameplay = "improper sill", rank = 1, reward = 12, pausal = 5 },
  { screen = "polar_animals", visit_id = 36, description = "visit_36", name = "visit_36_name",
    gameplay = "improper coll", rank = 1, reward = 10, pausal = 5 },
  { screen = "elephants", visit_id = 37, description = "visit_37", name = "visit_37_name",
    gameplay = "animal coll", rank = 1, reward = 10, pausal = 5 },
}
