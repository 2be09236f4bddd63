-- What every hidden-object scene of the pack shares: the HUD, the keeper who introduces
-- the scene, the cursors and the music. A scene script calls scene_style{ ... } with its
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
  cursors = { cursor_family("default"), cursor_family("animal_coll"), cursor_family("improper_list") },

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
