-- The map screen: the main menu (the zoo's gate) and the zoo map in one window of type
-- "MapMenu", in the modal window "map_menu" that screens pop back to. Formats:
-- docs/content.md, "The map screen". Images: tools/make_map_images.py.

local INK = { 0.27, 0.18, 0.08, 1 }
local WHITE = { 1, 1, 1, 1 }
local FONT = "DejaVu Sans"
local BOLD = "DejaVu Sans:bold"

local function text(key, x, y, w, h, size, colour, align, family)
  return { text = key, x = x, y = y, width = w, height = h, font = family or FONT,
           font_size = size, color = colour or INK, align = align or 5 }
end

-- A fade-in that waits until a hover or a show starts it.
local function hover_fade(name)
  return { name = name, type = "transparency", animation_duration = 250, one_shot = true,
           paused = true, { time = 0, x = 0 }, { time = 250, x = 1 } }
end

-- ---------------------------------------------------------------------------------------
-- The main menu

local menu_buttons = {
  { "play", "menu_continue", 330 },
  { "options", "menu_options", 400 },
  { "credits", "menu_credits", 470 },
  { "exit", "menu_exit", 540 },
}
local menu_tooltips = { play = "continue", options = "options", credits = "credits", exit = "exit" }

local scene_items = {
  { name = "mainmenu_rf_sky", image = { image = "menu_sky.png" } },
  { name = "mainmenu_background", image = { image = "menu_background.png" } },
  { name = "mainmenu_signpost", image = { image = "signpost.png", x = 846, y = 300 } },
  { name = "mainmenu_pr_creditsmonkey", index = 0, image = { image = "monkey_0.png", x = 170, y = 186 } },
  { name = "mainmenu_pr_creditsmonkey", index = 1, image = { image = "monkey_1.png", x = 170, y = 186 } },
  { name = "mainmenu_pr_flag", image = { image = "flag.png", x = 496, y = 188 } },
  { name = "mainmenu_title", image = { image = "title_sign.png", x = 302, y = 40 },
    text = text("title_name", 302, 40, 420, 110, 48, INK, 5, BOLD) },
  { name = "mainmenu_player_name", image = { image = "player_banner.png", x = 40, y = 676 },
    text = text("", 40, 676, 360, 56, 24, WHITE, 5, BOLD) },
}
for k = 0, 5 do
  table.insert(scene_items, { name = "mainmenu_pr_gatewingleft", index = k,
    image = { image = "gate_left_" .. k .. ".png", x = 362, y = 300 } })
  table.insert(scene_items, { name = "mainmenu_pr_gatewingright", index = k,
    image = { image = "gate_right_" .. k .. ".png", x = 512, y = 300 } })
end
for _, b in ipairs(menu_buttons) do
  local name, key, y = b[1], b[2], b[3]
  table.insert(scene_items, { name = "mainmenu_pr_" .. name .. "na",
    image = { image = "button_" .. name .. ".png", x = 750, y = y },
    text = text(key, 750, y, 220, 56, 26, WHITE, 5, BOLD) })
  table.insert(scene_items, { name = "mainmenu_pr_" .. name .. "mo",
    image = { image = "button_" .. name .. "_over.png", x = 750, y = y },
    text = text(key, 750, y, 220, 56, 26, WHITE, 5, BOLD) })
end

-- The hover look of each menu button: drawn relative to the button's centre, to its left.
local menu_texts = {}
local menu_texts_animations = {}
for _, b in ipairs(menu_buttons) do
  local tip = menu_tooltips[b[1]] .. "_tooltip"
  table.insert(menu_texts, { name = tip, image = { image = "tooltip.png", x = -350, y = -20 },
    text = text(b[2] .. "_tip", -350, -20, 220, 40, 16, INK) })
  table.insert(menu_texts_animations, hover_fade(tip))
end

local scene_items_animations = {
  -- The gate opens when "Continue" is clicked; until then it rests closed.
  { name = "mainmenu_pr_gatewingleft", type = "animation", animation_duration = 1200,
    one_shot = true, paused = true, { time = 0 } },
  { name = "mainmenu_pr_gatewingright", type = "animation", parent_sequencer = "mainmenu_pr_gatewingleft",
    parent_sequencer_source = "animation", { time = 0 } },
  { name = "mainmenu_pr_creditsmonkey", type = "animation", animation_duration = 600,
    time_between_animations = 3400, { time = 0 } },
  { name = "mainmenu_pr_flag", type = "rotation", pivotx = 502, pivoty = 258,
    animation_duration = 900, one_shot = true,
    { time = 0, x = 0 }, { time = 300, x = 8 }, { time = 600, x = -6 }, { time = 900, x = 0 } },
}

local clickable_parts = {
  { name = "mainmenu_pr_creditsmonkey", action_to_do = "animation", action_to_do_params = "animation",
    action_type = "click", sound = "monkey", particle = "particleeffects/clickables.lua" },
  { name = "mainmenu_pr_flag", action_to_do = "animation", action_to_do_params = "rotation",
    action_type = "mouseover", sound = "none" },
}

-- ---------------------------------------------------------------------------------------
-- The map

-- One enclosure per scene screen: "mapmenu_pr_scene<name without underscores>mappiece",
-- with an animal on it ("...anim1").
local locations = {
  { "apes", 60, 150, 230, 160 },
  { "elephants", 390, 130, 260, 170 },
  { "polaranimals", 690, 110, 250, 160 },
  { "africansavannah", 90, 380, 290, 170 },
  { "beasts", 450, 400, 260, 170 },
}

local map_items = {
  { name = "mapmenu_rf_sky", image = { image = "map_sky.png" } },
  { name = "mapmenu_background", image = { image = "map_background.png" } },
}
local map_items_animations = {}
for _, l in ipairs(locations) do
  local key, x, y, w, h = l[1], l[2], l[3], l[4], l[5]
  local piece = "mapmenu_pr_scene" .. key
  table.insert(map_items, { name = piece .. "mappiece", image = { image = "piece_" .. key .. ".png", x = x, y = y } })
  table.insert(map_items, { name = piece .. "anim1", image = { image = "animal_" .. key .. ".png", x = x + 24, y = y + h - 96 } })
  table.insert(map_items_animations, { name = piece .. "anim1", type = "position", animation_duration = 2400,
    time_between_animations = 1200, { time = 0, x = 0, y = 0 }, { time = 1200, x = 12, y = -6 },
    { time = 2400, x = 0, y = 0 } })
end

local function append(list, more)
  for _, entry in ipairs(more) do table.insert(list, entry) end
end

append(map_items, {
  -- the animals that live on the map
  { name = "mapmenu_pr_bird14", image = { image = "bird_flying.png", x = 0, y = 40 } },
  { name = "mapmenu_pr_giraffe", image = { image = "giraffe.png", x = 930, y = 410 } },
  { name = "mapmenu_pr_surikata", image = { image = "meerkat.png", x = 612, y = 566 } },
  { name = "mapmenu_pr_bird3", index = 0, image = { image = "parrot_0.png", x = 306, y = 282 } },
  { name = "mapmenu_pr_bird3", index = 1, image = { image = "parrot_1.png", x = 306, y = 282 } },
  { name = "mapmenu_pr_plantfg074", image = { image = "bush.png", x = 250, y = 690 } },
  -- the player's panel
  { name = "mapmenu_infopanel", image = { image = "info_panel.png", x = 10, y = 6 } },
  { name = "mapmenu_pr_iconstar", image = { image = "icon_star.png", x = 250, y = 19 } },
  { name = "mapmenu_pr_iconrounds", image = { image = "icon_rounds.png", x = 400, y = 19 } },
  -- the tip bubble, placed where a tip points
  { name = "mapmenu_ef_tip", image = { image = "tip_bubble.png" } },
  -- buttons
  { name = "mapmenu_pr_buttonexitna", image = { image = "button_return.png", x = 20, y = 696 } },
  { name = "mapmenu_pr_buttonexitmo", image = { image = "button_return_over.png", x = 20, y = 696 } },
  { name = "mapmenu_pr_buttonhelpna", image = { image = "button_help.png", x = 150, y = 696 } },
  { name = "mapmenu_pr_buttonhelpmo", image = { image = "button_help_over.png", x = 150, y = 696 } },
  { name = "mapmenu_pr_iconcardtest1", image = { image = "card_test.png", x = 800, y = 280 } },
  { name = "mapmenu_pr_iconcardtest1mo", image = { image = "card_test_over.png", x = 800, y = 280 } },
  { name = "mapmenu_pr_iconcardtest1star", image = { image = "card_test_star.png", x = 848, y = 364 } },
  { name = "mapmenu_pr_iconcardtest1starmo", image = { image = "card_test_star_over.png", x = 848, y = 364 } },
  -- the hover looks of the map's buttons, relative to each button's centre
  { name = "return_tooltip", image = { image = "button_tooltip.png", x = -40, y = -80 },
    text = text("map_return_tip", -40, -80, 200, 40, 16) },
  { name = "help_tooltip", image = { image = "button_tooltip.png", x = -40, y = -80 },
    text = text("map_help_tip", -40, -80, 200, 40, 16) },
})
local map_minigames = {
  { "pexeso", 600, "pexeso_tooltip", "pexeso_tip" },
  { "recanimal", 690, "kufr_tooltip", "kufr_tip" },
  { "puzzle", 780, "minigame_tooltip", "minigame_tip" },
  { "channels", 870, "channel_tooltip", "channel_tip" },
}
for _, m in ipairs(map_minigames) do
  local set = "mapmenu_pr_iconminigame" .. m[1]
  table.insert(map_items, { name = set, image = { image = "minigame_" .. m[1] .. ".png", x = m[2], y = 670 } })
  table.insert(map_items, { name = set .. "mo", image = { image = "minigame_" .. m[1] .. "_over.png", x = m[2], y = 670 } })
  table.insert(map_items, { name = m[3], image = { image = "button_tooltip.png", x = -100, y = -90 },
    text = text(m[4], -100, -90, 200, 40, 16) })
  table.insert(map_items_animations, hover_fade(m[3]))
end
append(map_items_animations, {
  hover_fade("return_tooltip"),
  hover_fade("help_tooltip"),
  { name = "mapmenu_pr_iconstar", type = "transparency", animation_duration = 600, one_shot = true,
    { time = 0, x = 0 }, { time = 600, x = 1 } },
  { name = "mapmenu_pr_iconrounds", type = "transparency", animation_duration = 600, one_shot = true,
    { time = 0, x = 0 }, { time = 600, x = 1 } },
  { name = "mapmenu_pr_bird14", type = "position", animation_duration = 14000,
    time_between_animations = 5000, { time = 0, x = -120, y = 10 }, { time = 7000, x = 520, y = -10 },
    { time = 14000, x = 1150, y = 15 } },
  { name = "mapmenu_pr_giraffe", type = "position", animation_duration = 5000,
    time_between_animations = 3000, { time = 0, x = 0, y = 50 }, { time = 1200, x = 0, y = 0 },
    { time = 3800, x = 0, y = 0 }, { time = 5000, x = 0, y = 50 } },
  { name = "mapmenu_pr_surikata", type = "position", animation_duration = 3000,
    time_between_animations = 5000, { time = 0, x = 0, y = 30 }, { time = 500, x = 0, y = 0 },
    { time = 2500, x = 0, y = 0 }, { time = 3000, x = 0, y = 30 } },
  { name = "mapmenu_pr_bird3", type = "animation", animation_duration = 800,
    time_between_animations = 2600, { time = 0 } },
})
-- The rank avatars, one per rank: only the one of the player's rank stays, and walks in.
for level = 1, 7 do
  local name = "mapmenu_pr_avatarrank" .. level
  table.insert(map_items, { name = name, image = { image = "avatar_rank" .. level .. ".png", x = 30, y = 566 } })
  table.insert(map_items_animations, { name = name, type = "position", animation_duration = 1500,
    one_shot = true, { time = 0, x = -160, y = 0 }, { time = 1500, x = 0, y = 0 } })
end

local texts = {
  { name = "map_player_name", text = text("", 28, 12, 200, 28, 20, INK, 4, BOLD) },
  { name = "map_player_rank", text = text("", 28, 40, 200, 24, 15, INK, 4) },
  { name = "map_stars", text = text("", 300, 22, 80, 32, 24, INK, 4, BOLD) },
  { name = "map_rank", text = text("", 450, 22, 80, 32, 24, INK, 4, BOLD) },
  { name = "test_price", text = text("", 0, 0, 44, 28, 18, WHITE, 4, BOLD) },
  { name = "test_tooltip", image = { image = "card_test_tooltip.png", x = -120, y = -120 },
    text = text("", -115, -118, 230, 56, 16) },
  -- The counters' tooltips are centred on the point a little right of and below the
  -- mouse, so their box fills the lower right quarter of the picture.
  { name = "balance_tooltip", image = { image = "counter_tooltip.png" },
    text = text("balance_tooltip_text", 220, 70, 220, 70, 15) },
  { name = "rank_tooltip", image = { image = "counter_tooltip.png" },
    text = text("rank_tooltip_text", 220, 70, 220, 70, 15) },
}
local texts_animations = {
  hover_fade("test_tooltip"),
  { name = "balance_tooltip", type = "transparency", animation_duration = 300, one_shot = true,
    paused = true, { time = 0, x = 0 }, { time = 300, x = 1 } },
  { name = "rank_tooltip", type = "transparency", animation_duration = 300, one_shot = true,
    paused = true, { time = 0, x = 0 }, { time = 300, x = 1 } },
}

-- The gameplay icon of each offered visit, by the kind of its gameplay; the second of a
-- kind serves a second location of that kind.
local icons = {}
for _, kind in ipairs({ "improper", "inventory", "camshooting", "feeding" }) do
  for n = 1, 2 do
    table.insert(icons, { name = "icons_pr_icon" .. kind .. n, image = { image = "location_" .. kind .. ".png" } })
  end
end

-- The guides who bring the map's messages: 1 the introduction, 3 the minigames, 10 the
-- card test. They wait off the right edge until they walk in.
local avatars = {}
local avatars_animations = {}
for _, g in ipairs({ { 1, "guide_keeper.png" }, { 3, "guide_ranger.png" }, { 10, "guide_professor.png" } }) do
  local name = "avatars_pr_character" .. g[1]
  table.insert(avatars, { name = name, image = { image = g[2], x = 884, y = 450 } })
  table.insert(avatars_animations, { name = name, type = "position", animation_duration = 2000,
    one_shot = true, paused = true, { time = 0, x = 320, y = 0 }, { time = 2000, x = 0, y = 0 } })
end

return {
  type = "MapMenu", name = "map_menu", modal_name = "map_menu", x = 0, y = 0, w = 1024, h = 768,

  ranks = { test1 = 20, autosolve_test1 = 40 },
  visits_new = dofile("map_menu/visits_new.lua"),

  scene_items = scene_items,
  scene_items_animations = scene_items_animations,
  menu_texts = menu_texts,
  menu_texts_animations = menu_texts_animations,
  clickable_parts = clickable_parts,

  map_items = map_items,
  map_items_animations = map_items_animations,
  texts = texts,
  texts_animations = texts_animations,
  icons = icons,
  avatars = avatars,
  avatars_animations = avatars_animations,

  sound = {
    music_periode = 3000,
    music = { "music/zoo_theme.ogg" },
    ambient = {
      { name = "birds", minimal_period = 4000, maximal_period = 9000,
        minimal_volume = 0.3, maximal_volume = 0.5,
        variants = { { sound_file = "sounds/ambient/birds_1.wav" },
                     { sound_file = "sounds/ambient/birds_2.wav" } } },
    },
    action_sounds = { monkey = { "sounds/map/monkey.wav" } },
  },
}
