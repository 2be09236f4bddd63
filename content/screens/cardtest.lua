-- The card test (minigame 2, window type "CardTest"): the keeper's exam that raises the
-- player's rank. Three rounds; each deals one of the tests below, whose animal cards go
-- into the slots of the five animal homes. Formats: docs/content.md, "The card test".
-- Pictures: tools/make_cardtest_images.py.
dofile("scripts/scene_common.lua")

local INK = { 0.24, 0.16, 0.08, 1 }
local WHITE = { 1, 1, 1, 1 }
local FONT = "DejaVu Sans"
local BOLD = "DejaVu Sans:bold"

local function picture(name, image, x, y, extra)
  local item = { name = name, image = { image = image, x = x, y = y } }
  for key, value in pairs(extra or {}) do item[key] = value end
  return item
end

local function text(key, x, y, w, h, size, colour, family)
  return { text = key, x = x, y = y, width = w, height = h, font = family or FONT,
           font_size = size, color = colour or INK, align = 5 }
end

-- The homes of the slots 1 to 5, left to right.
local homes = { "savannah", "polar", "jungle", "water", "aviary" }
local function slot_x(n) return 132 + 190 * (n - 1) end

-- The cards: "cardtest_pr_gamecard" .. test .. correct slots .. tooltip key. Each test's
-- cards wait on the shelf at four places; the first slot digit is the slot a card is shown
-- with, and only those slots appear in the test's round.
local shelf = { 227, 417, 607, 797 }
local tests = {
  { id = "001", tag = "homes", cards = {
      { "34", "crocodile" }, { "1", "lion" }, { "5", "parrot" }, { "2", "penguin" } } },
  { id = "002", tag = "water", cards = {
      { "2", "seal" }, { "35", "toucan" }, { "1", "zebra" }, { "4", "fish" } } },
}

local scene_items = {}
local function add(item) table.insert(scene_items, item) end

-- The tables of the tests and their hint tags (never seen).
for _, test in ipairs(tests) do
  add(picture("cardtest_pr_gamebg" .. test.id, "table_" .. test.id .. ".png", 0, 0))
  add(picture("cardtest_pr_gametag" .. test.id .. test.tag, "none.png", 0, 0))
end
-- The "Done" button lies under the shade: while a round is corrected it takes no click.
for _, look in ipairs({ { "na", "finish.png" }, { "mo", "finish_over.png" }, { "down", "finish_down.png" } }) do
  add(picture("cardtest_pr_button" .. look[1], look[2], 790, 694,
    { text = text("card_test_finish_round", 790, 694, 220, 52, 22, WHITE, BOLD) }))
end
add(picture("cardtest_ef_correctpositionshade", "shade.png", 0, 0))

-- The slots: the home's board, its name plate, and the place a card goes.
for n = 1, 5 do
  local x = slot_x(n)
  add(picture("cardtest_pr_slot" .. n .. "bg", "slot_board_" .. n .. ".png", x - 88, 92))
  add(picture("cardtest_pr_slot" .. n .. "fg", "slot_label.png", x - 80, 318,
    { text = text("card_test_slot_" .. homes[n], x - 80, 318, 160, 40, 17, INK, BOLD) }))
  add(picture("cardtest_rg_slot" .. n, "slot_" .. n .. ".png", x - 75, 108))
end

for _, test in ipairs(tests) do
  for k, card in ipairs(test.cards) do
    local x = shelf[k]
    local animal = card[2]
    add(picture("cardtest_pr_gamecard" .. test.id .. card[1] .. animal .. "_tip",
      "card_" .. animal .. ".png", x - 65, 466,
      { text = text("card_name_" .. animal, x - 60, 602, 120, 36, 17, INK, BOLD) }))
  end
end

-- The marks of a corrected round, on each slot's corner.
for n = 1, 5 do
  add(picture("cardtest_pr_slot" .. n .. "correct", "mark_correct.png", slot_x(n) + 40, 86))
  add(picture("cardtest_pr_slot" .. n .. "incorrect", "mark_incorrect.png", slot_x(n) + 40, 86))
end

-- The jokers (cheats): a second one shows behind the first while there are more; the
-- counter slides out from behind them.
add(picture("cardtest_pr_cheatmultiple", "joker.png", 36, 470))
add(picture("cardtest_pr_cheat", "joker.png", 24, 484))
add(picture("cardtest_pr_cheatscounterbg", "cheat_badge.png", 90, 468))

-- Back to the map.
add(picture("cardtest_pr_map", "map.png", 20, 692))
add(picture("cardtest_pr_maphover", "map_over.png", 20, 692))
add(picture("cardtest_pr_mapclick", "map_down.png", 20, 692))

-- The final screen, the entry screens' room and their decorations.
add(picture("cardtest_pr_bgentryscreen", "certificate.png", 0, 0))
add(picture("cardtest_pr_entrypanel", "entry_panel.png", 0, 0))
add(picture("cardtest_pr_examseal", "exam_seal.png", 664, 484))
add(picture("cardtest_pr_roundribbon", "round_ribbon.png", 644, 494))

-- The three buttons of the entry screens, the icons of the second and third, and the star
-- icons that stand behind the prices.
local rows = { 360, 440, 520 }
local small = { "cardtest_pr_buttonsmall", "cardtest_pr_buttonsmall2", "cardtest_pr_buttonsmall3" }
add(picture(small[2], "wand.png", 296, rows[2]))
add(picture(small[3], "map_icon.png", 296, rows[3]))
for b = 1, 3 do
  for _, look in ipairs({ { "na", "button.png" }, { "mo", "button_over.png" }, { "down", "button_down.png" } }) do
    add(picture(small[b] .. look[1], look[2], 362, rows[b]))
  end
end
add(picture("cardtest_pr_iconstar", "star.png", 0, 0))
add(picture("cardtest_pr_iconstar2", "star.png", 0, 0))

-- Texts, over everything; none of them takes clicks.
local function text_set(name, key, x, y, w, h, size, colour, family, image)
  local item = { name = name, selectable = false, text = text(key, x, y, w, h, size, colour, family) }
  if image then item.image = { image = image, x = x, y = y } end
  return item
end
local texts = {
  text_set("txt_exam_title", "card_test_title", 262, 126, 500, 50, 34, INK, BOLD),
  text_set("txt_round_info", "", 262, 186, 500, 150, 20),
  text_set("txt_FirstButton", "", 362, 360, 300, 52, 20, WHITE, BOLD),
  text_set("txt_SecondButton", "", 362, 440, 300, 52, 20, WHITE, BOLD),
  text_set("txt_ThirdButton", "", 362, 520, 300, 52, 20, WHITE, BOLD),
  text_set("txt_missionHint", "", 180, 14, 664, 34, 17),
  text_set("txt_mistake_info", "", 162, 376, 700, 36, 24, WHITE, BOLD),
  text_set("txt_cards_in_possition", "", 162, 376, 700, 36, 24, WHITE, BOLD),
  text_set("txt_continue", "card_test_continue", 162, 414, 700, 30, 17, WHITE),
  text_set("txt_cheat_count", "", 90, 478, 48, 28, 20, INK, BOLD),
}
-- The tooltip stands at the mouse: its picture by its centre, its text by its top left
-- corner, so the panel lies in the picture's lower right quarter.
local tooltip = text_set("txt_toolTip", "", 0, 0, 272, 66, 15)
tooltip.image = { image = "cardtest_tooltip.png", x = -280, y = -70 }
table.insert(texts, tooltip)

local entry_buttons = {}
for b = 1, 3 do
  for _, look in ipairs({ "na", "mo", "down" }) do table.insert(entry_buttons, small[b] .. look) end
end
local entry_items = { "cardtest_pr_entrypanel", "cardtest_pr_examseal", "txt_exam_title",
  "txt_round_info", "txt_FirstButton", "txt_SecondButton", "txt_ThirdButton", small[2], small[3],
  "cardtest_pr_iconstar", "cardtest_pr_iconstar2" }
for _, name in ipairs(entry_buttons) do table.insert(entry_items, name) end

-- The exam's results: the statistic window stands lower than a scene's, centred below the
-- certificate's ring where the new rank comes to rest, with the time, the jokers used and
-- the mistakes, then the new rank (in place of a scene's time, hints and stars).
local RESULTS_X, RESULTS_Y = 292, 380
local statistic_items = {
  { name = "statistic_screen_pr_bluebg", image = { image = "bluebg.png", x = 0, y = 69 } },
  { name = "statistic_screen_pr_debriefingwindowmiddle", visibility_layers = 2,
    image = { image = "window.png", x = RESULTS_X, y = RESULTS_Y } },
  { name = "statistic_screen_pr_tukan", image = { image = "toucan.png", x = 762, y = 219 } },
  { name = "statistic_screen_pr_awardstar", image = { image = "awardstar.png", x = 543, y = 437 } },
}
local function result_text(name, key, dx, dy, w, h, size, align)
  return { name = name, visibility_layers = 2,
           text = { text = key, x = RESULTS_X + dx, y = RESULTS_Y + dy, width = w, height = h, font_size = size,
                    align = align, color = { 1, 0.94, 0.8, 1 } } }
end
local statistic_texts = {
  result_text("statistic_screen_heading", "card_test_statistics_heading", 20, 28, 400, 46, 28, 5),
}
for line, dy in ipairs({ 90, 128, 165 }) do
  local name = "statistic_screen_narrow_text_line" .. line
  table.insert(statistic_texts, result_text(name, "", 35, dy, 200, 30, 20, 4))
  table.insert(statistic_texts, result_text(name .. "_content", "", 205, dy, 200, 30, 20, 6))
end
table.insert(statistic_texts, result_text("statistic_screen_textarea", "", 40, 215, 360, 110, 20, 5))

return scene_style {
  type = "CardTest",
  screen_name = "cardtest",
  screen_id = 2,
  screen_directory = "scenes/cardtest/",
  -- The minigame screens play without gameplay groups.
  groups = {},
  scene_items = scene_items,
  texts = texts,
  statistic_screen_items = statistic_items,
  statistic_screen_texts = statistic_texts,
  texts_animations = {
    { name = "txt_toolTip", type = "transparency", animation_duration = 200, one_shot = true,
      { time = 0, x = 0 }, { time = 200, x = 1 } },
  },

  -- The keeper introduces the exam; the player's rank rises into the certificate's ring
  -- (it waits there while the next rank is awarded).
  avatar_items = {
    { name = "avatars_pr_character1", image = { image = "keeper.png", x = 20, y = 450 } },
    { name = "avatars_pr_avatarrank1", image = { image = "rank1.png", x = 482, y = 300 } },
    { name = "avatars_pr_avatarrank2", image = { image = "rank2.png", x = 482, y = 300 } },
    { name = "avatars_pr_avatarrank3", image = { image = "rank3.png", x = 482, y = 300 } },
  },
  avatar_items_animations = (function()
    local rise = function(set)
      return { name = set, type = "position", animation_duration = 2000, one_shot = true, paused = true,
               { time = 0, x = 0, y = 520 }, { time = 600, x = 0, y = 0 },
               { time = 1400, x = 0, y = 0 }, { time = 2000, x = 0, y = 520 } }
    end
    return {
      { name = "avatars_pr_character1", type = "position", animation_duration = 2000, one_shot = true,
        paused = true, { time = 0, x = -240, y = 0 }, { time = 500, x = 0, y = 0 },
        { time = 1500, x = 0, y = 0 }, { time = 2000, x = -240, y = 0 } },
      rise("avatars_pr_avatarrank1"), rise("avatars_pr_avatarrank2"), rise("avatars_pr_avatarrank3"),
    }
  end)(),

  cardtest_config = {
    EntryScreen_Items = entry_items,
    EntryScreen_HideItems = { "cardtest_pr_buttonna", "cardtest_pr_buttonmo", "cardtest_pr_buttondown",
      "cardtest_pr_map", "cardtest_pr_mapclick", "cardtest_pr_maphover", "txt_missionHint",
      "txt_mistake_info", "txt_cards_in_possition", "txt_continue", "txt_toolTip",
      "cardtest_ef_correctpositionshade", "cardtest_pr_cheat", "cardtest_pr_cheatmultiple",
      "cardtest_pr_cheatscounterbg", "cardtest_pr_bgentryscreen", "cardtest_pr_roundribbon" },
    EntryScreen_Selectables = entry_buttons,
    ShortEntryScreen_Items = { "cardtest_pr_roundribbon" },
    ShortEntryScreen_HideItems = { "cardtest_pr_examseal", "txt_exam_title" },
    GameScreen_Selectables = { "cardtest_pr_buttonna", "cardtest_pr_buttonmo", "cardtest_pr_buttondown" },
    Categories = { { CategoryId = 2, TestsId = { 1, 2 } } },
    MaxNumOfMistakes = 2,
  },

  sound = {
    music = { "music/zoo_theme.ogg" },
    action_sounds = {
      push_red_button = { "sounds/cardtest/button.wav" },
      round_passed = { "sounds/cardtest/round_passed.wav" },
      round_failed = { "sounds/cardtest/round_failed.wav" },
      clip_card_to_mouse = { "sounds/cardtest/card_take.wav" },
      put_card_to_slot = { "sounds/cardtest/card_put.wav" },
      put_card_back_to_table = { "sounds/cardtest/card_back.wav" },
      tooltip_popup = { "sounds/popup.wav" },
    },
  },
}
