-- The global sound database: every group the game plays by name with PlayFromDatabase or a
-- content script plays with play_from_database(name, loop, volume, channel, fade_in).
-- Each key is a group; its array lists interchangeable files, one drawn at random per play.
return {
  -- buttons and keys
  button_click = { "sounds/click_1.wav", "sounds/click_2.wav" },
  button_click_alt = { "sounds/click_soft.wav" },
  button_click_book = { "sounds/book_click.wav" },
  menu_mouse_over = { "sounds/popup.wav" },
  comp_key = { "sounds/key_tick.wav" },
  vortex_return = { "sounds/whoosh.wav" },
  tooltip_popup = { "sounds/popup.wav" },

  -- finding, taking and trashing items
  animal_found = { "sounds/animal_call.wav", "sounds/found_chime.wav" },
  generic_found = { "sounds/found_chime.wav" },
  generic_concrete_found = { "sounds/found_chime.wav" },
  generic_feeding = { "sounds/pop.wav" },
  item_take = { "sounds/pop.wav" },
  item_trash = { "sounds/trash.wav" },
  pickup_hold = { "sounds/pop.wav" },
  pickup_hud = { "sounds/click_soft.wav" },
  photo_shot_right = { "sounds/book_click.wav" },
  todo_update = { "sounds/star.wav" },
  pair_found = { "sounds/found_chime.wav" },
  card_flip = { "sounds/book_click.wav" },
  kufr_piece = { "sounds/book_click.wav" },
  gate_open = { "sounds/whoosh.wav" },

  -- the scenes' clickable parts
  bird_chirp = { "sounds/popup.wav" },
  butterfly_flutter = { "sounds/whoosh.wav" },

  -- the animals of the zoo map
  flying_bird = { "sounds/map/flying_bird.wav" },
  giraffe_head = { "sounds/map/giraffe_head.wav" },
  suricate_standup = { "sounds/map/suricate_standup.wav" },
  parrot_talk = { "sounds/map/parrot_talk.wav" },

  -- mistakes
  empty_click = { "sounds/click_soft.wav" },
  bad_sound = { "sounds/wrong.wav" },
  bad_sound_star = { "sounds/wrong.wav" },
  bad_feeding = { "sounds/wrong.wav" },
  bad_camera_sound = { "sounds/wrong.wav" },

  -- hints and stars
  hint_used = { "sounds/sparkle.wav" },
  hint_bad = { "sounds/wrong.wav" },
  hint_charged = { "sounds/star.wav" },
  hint_eff = { "sounds/hint_shimmer.wav" },
  take_star = { "sounds/star.wav" },

  -- effects, the end of a scene and the jigsaw
  circle_particle = { "sounds/sparkle.wav" },
  fireworks = { "sounds/fireworks.wav" },
  statistics_table = { "sounds/book_click.wav" },
  scene_completed = { "sounds/star.wav" },
  scene_complete_small = { "sounds/found_chime.wav" },
  scene_completed_small = { "sounds/found_chime.wav" },
  scene_piece_taken = { "sounds/pop.wav" },
  scene_piece_rotated = { "sounds/click_soft.wav" },
  scene_piece_fixed = { "sounds/click_1.wav" },
  scene_pieces_complete = { "sounds/found_chime.wav" },

  -- the scripted screens
  studio_jingle = { "sounds/studio_jingle.wav" },
}
