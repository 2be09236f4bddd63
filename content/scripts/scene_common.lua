-- What every hidden-object scene of the pack shares: the HUD, the keeper who introduces
-- the scene, the statistic screen at its end, the cursors and the music. A scene script calls scene_style{ ... } with its
-- own keys (see docs/content.md, "Scene styles"); every shared key it leaves out is filled
-- in, and the result is the window style of the scene.

-- The keeper's walk: in from the left, a second's stay (the intro requester opens halfway),
-- and out again. Started when the scene has faded in.
local function keeper_walk(set)
  return { name = set, type = "position", animation_duration = 2000, one_shot = true, paused = true,
           { time = 0, x = -240, y = 0 }, { time = 500, x = 0, y = 0 },
           { time = 1500, x = 0, y = 0 }, { time = 2000, x = -240, y = 0 } }
end

-- A cursor family: the arrow, a flash on each click, a hand while an item is held, the
-- arrow again when it is dropped.
local function cursor_family(name)
  return { family_name = name, hotspot = "cursor_hotspot",
           { class_name = "default", set_name = "cursor_arrow" },
           { class_name = "on_click", set_name = "cursor_click" },
           { class_name = "on_hold", set_name = "cursor_hand" },
           { class_name = "on_drop", set_name = "cursor_arrow" } }
end

-- A text line of the statistic window (table coordinates; align 4 left, 5 centred, 6 right).
local function statistic_text(name, key, x, y, w, h, size, align)
  return { name = name, visibility_layers = 2,
           text = { text = key, x = x, y = y, width = w, height = h, font_size = size,
                    align = align, color = { 1, 0.94, 0.8, 1 } } }
end

local shared = {
  type = "GameScreen", name = "game_screen_window", modal_name = "scene",
  x = 0, y = 0, w = 1024, h = 768,

  -- The HUD band (y 685 to 768): its background takes the clicks that reach no button or
  -- line, so that the lines can be selected.
  common_hud_directory = "hud/",
  common_hud_items = {
    { name = "hud_background", image = { image = "band.png", x = 0, y = 685 } },
    { name = "hud_pr_buttonhelpna", image = { image = "help.png", x = 10, y = 706 } },
    { name = "hud_pr_buttonhelpmo", image = { image = "help_mo.png", x = 10, y = 706 } },
    { name = "hud_pr_buttonmapna", image = { image = "map.png", x = 64, y = 706 } },
    { name = "hud_pr_buttonmapmo", image = { image = "map_mo.png", x = 64, y = 706 } },
    { name = "hud_pr_iconstarsempty", image = { image = "stars_empty.png", x = 232, y = 708 } },
    { name = "hud_pr_iconstars", image = { image = "stars.png", x = 232, y = 708 } },
    { name = "hud_pr_iconstarssad", image = { image = "stars_sad.png", x = 235, y = 711 } },
    { name = "hud_ef_tip", image = { image = "tip.png", x = 400, y = 560 } },
    { name = "hud_ef_tiparrow", image = { image = "tip_arrow.png", x = 408, y = 668 } },
  },
  common_hud_texts = {
    -- The one-line instruction of the current task.
    { name = "mission_hint", text = { x = 336, y = 686, width = 676, height = 22, font_size = 15,
                                      color = { 1, 0.97, 0.85, 1 } } },
    -- Beside the star button: the player's stars, and what this scene still pays.
    { name = "player_stars", text = { x = 280, y = 704, width = 48, height = 26, font_size = 20,
                                      align = 4, color = { 1, 0.9, 0.4, 1 } } },
    { name = "scene_stars", text = { x = 280, y = 732, width = 48, height = 22, font_size = 15,
                                     align = 4, color = { 1, 0.97, 0.85, 1 } } },
  },

  -- The keeper walks in, tells what to do, and walks out again; play begins when he is gone.
  npc_character = 1,
  avatar_items_directory = "avatars/",
  avatar_items = {
    { name = "avatars_pr_character1", image = { image = "keeper.png", x = 20, y = 450 } },
    { name = "avatars_pr_avatarrank1", image = { image = "rank1.png", x = 120, y = 440 } },
    { name = "avatars_pr_avatarrank2", image = { image = "rank2.png", x = 120, y = 440 } },
  },
  avatar_items_animations = {
    keeper_walk("avatars_pr_character1"),
    keeper_walk("avatars_pr_avatarrank1"),
    keeper_walk("avatars_pr_avatarrank2"),
  },

  -- The statistic screen: a blue veil over the scene, a window with the time and the hints
  -- used, the stars the scene pays popping in below, and a toucan. The veil's animation
  -- times the statistics (the fireworks go up 3.8 to 5.3 s into it) and sends the toucan
  -- off; the award lasts as long as the toucan's animation.
  stat_directory = "stat/",
  statistic_screen_items = {
    { name = "statistic_screen_pr_bluebg", image = { image = "bluebg.png", x = 0, y = 69 } },
    -- Drawn 12 px below its place, over the veil only (layer 2: the scene's draw skips it).
    { name = "statistic_screen_pr_debriefingwindowmiddle", visibility_layers = 2,
      image = { image = "window.png", x = 355, y = 259 } },
    { name = "statistic_screen_pr_tukan", image = { image = "toucan.png", x = 762, y = 219 } },
    { name = "statistic_screen_pr_awardstar", image = { image = "awardstar.png", x = 543, y = 437 } },
  },
  statistic_screen_items_animations = {
    { name = "statistic_screen_pr_bluebg", type = "transparency", animation_duration = 5600,
      one_shot = true, paused = true,
      { time = 0, x = 0 }, { time = 10, x = 0.02, action_play = { "statistic_toucan_arrives" } },
      { time = 400, x = 1 }, { time = 5600, x = 1 } },
    { name = "statistic_screen_pr_tukan", type = "transparency",
      animation_name = "statistic_toucan_arrives", animation_duration = 13000, one_shot = true,
      paused = true,
      { time = 0, x = 0 }, { time = 1200, x = 0 }, { time = 1800, x = 1 }, { time = 13000, x = 1 } },
  },
  -- The texts show only with the window (layer 2: the scene's own draw skips them).
  statistic_screen_texts = {
    statistic_text("statistic_screen_heading", "statistic_heading", 375, 287, 400, 46, 28, 5),
    statistic_text("statistic_screen_time", "statistic_time", 390, 349, 200, 30, 20, 4),
    statistic_text("statistic_screen_time_content", "", 560, 349, 200, 30, 20, 6),
    statistic_text("statistic_screen_hints", "statistic_hints", 390, 387, 200, 30, 20, 4),
    statistic_text("statistic_screen_hints_content", "", 560, 387, 200, 30, 20, 6),
    statistic_text("statistic_screen_stars", "statistic_stars", 375, 424, 400, 28, 20, 5),
  },

  -- The drawn cursor: an arrow, a flash on each click, a hand while an item is held.
  cursor_items_directory = "cursors/",
  cursor_items = {
    { name = "cursor_hotspot", image = { image = "hotspot.png", x = 4, y = 3 } },
    { name = "cursor_arrow", image = { image = "arrow.png" } },
    { name = "cursor_click", image = { image = "click.png" } },
    { name = "cursor_hand", image = { image = "hand.png" } },
  },
  cursor_items_animations = {
    { name = "cursor_click", type = "animation", animation_duration = 150, one_shot = true,
      { time = 0 } },
  },
  -- The default family, and those of the gameplay modes of the pack's scenes.
  cursors = { cursor_family("default"), cursor_family("animal_coll"), cursor_family("improper_list"),
              cursor_family("photos_animals"), cursor_family("feed_animals"),
              cursor_family("concrete_animal") },

  collections_items = {},
}

function scene_style(own)
  for key, value in pairs(shared) do
    if own[key] == nil then own[key] = value end
  end
  if own.sound == nil then own.sound = {} end
  if own.sound.music == nil then own.sound.music = { "music/zoo_theme.ogg" } end
  return own
end
