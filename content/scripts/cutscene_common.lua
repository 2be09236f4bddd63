-- What the pack's cutscenes (screens/intro.lua, outro.lua, intermezzo_first.lua) share: the
-- window, the folder of their pictures, the director who stands beside the action
-- ("avatars_pr_character2") and the player's rank figures of the intermezzi
-- ("avatars_pr_avatarrank<rank>"), and the music. A cutscene calls cutscene_style{ ... }
-- with its own keys; every shared key it leaves out is filled in. Formats: docs/content.md,
-- "Scripted screens and cutscenes". Pictures: tools/make_scripted_images.py.

-- A one-shot position animation through the given keys ({ time, x, y } each), waiting
-- until the cutscene starts it.
function cutscene_walk(set, keys)
  local walk = { name = set, type = "position", one_shot = true, paused = true,
                 animation_duration = keys[#keys][1] }
  for _, key in ipairs(keys) do
    walk[#walk + 1] = { time = key[1], x = key[2], y = key[3] }
  end
  return walk
end

local avatar_items = {
  { name = "avatars_pr_character2", image = { image = "director.png", x = 820, y = 372 } },
}
local avatar_items_animations = {
  -- The director walks in from the right and stays.
  cutscene_walk("avatars_pr_character2", { { 0, 260, 0 }, { 1500, 0, 0 }, { 4000, 0, 0 } }),
}
-- The player's figure at each rank steps onto the stage, takes a bow and stays.
for rank = 1, 7 do
  local set = "avatars_pr_avatarrank" .. rank
  avatar_items[#avatar_items + 1] = { name = set, image = { image = "rank" .. rank .. ".png", x = 90, y = 308 } }
  avatar_items_animations[#avatar_items_animations + 1] =
    cutscene_walk(set, { { 0, -300, 0 }, { 1400, 0, 0 }, { 1800, 0, 12 }, { 2200, 0, 0 }, { 4000, 0, 0 } })
end

local shared = {
  type = "DummyScreen", name = "game_screen_window", modal_name = "scene",
  x = 0, y = 0, w = 1024, h = 768,
  screen_directory = "scenes/cutscenes/",
  avatar_items_directory = "scenes/cutscenes/",
  avatar_items = avatar_items,
  avatar_items_animations = avatar_items_animations,
  sound = { music = { "music/zoo_theme.ogg" } },
}

function cutscene_style(own)
  for key, value in pairs(shared) do
    if own[key] == nil then own[key] = value end
  end
  return own
end
