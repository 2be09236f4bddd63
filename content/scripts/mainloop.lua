-- The main loop: decides which screen comes next, opens it and waits until it is closed,
-- again and again. Screens pop back to the "main_loop" window when they are done.

-- The anchor every screen pops back to; it stays at the bottom of the stack.
OpenModal{ type = "TModalWindow", name = "main_loop" }

-- Progress belongs to a profile: a first run makes one, as the profiles dialog would.
if get_user_count() == 0 then
  create_user(GetString("first_profile_name"))
end
InitializeGameState()

-- The map leads to every other screen; until it leads to the scenes, the title stands in
-- for it.
local home = "scripts/title.lua"

-- The screen the finished one asked for, or the one the map selected.
local function next_screen()
  local target = main_loop_target_mode
  main_loop_target_mode = nil
  if target ~= nil and target ~= "" then
    return target
  end
  local selected = SelectedScreen()
  if selected ~= nil and selected ~= "" then
    return selected
  end
  return nil
end

local function screen_script(name)
  local path = "screens/" .. name .. ".lua"
  if exists_file(path) then
    return path
  end
  return nil
end

local function open(screen)
  WriteDbg("main loop: opening " .. screen)
  DoModal(screen)
end

-- The cutscenes on the way (docs/content.md, "The main loop"). The intro plays once for a
-- profile that has never been on the map, before the map opens: one-time bit 48 of the
-- profile remembers it, bit 31 is the map's own introduction.
local MAP = "screens/map_menu.lua"
local INTRO_PLAYED, MAP_INTRODUCED = 48, 31
local function intro_due(screen)
  return screen == MAP and IsTipPending(MAP_INTRODUCED) and IsTipPending(INTRO_PLAYED)
end
-- A rank that rose is celebrated: the first promotion by the first intermezzo, later ones
-- by the second where the pack has it.
local function intermezzo(level)
  return (level > 2 and screen_script("intermezzo_second")) or screen_script("intermezzo_first")
end

-- Every run starts at home: a selection kept from the last run would reopen its screen.
local path = home
while true do
  if intro_due(path) then
    MarkTipShown(INTRO_PLAYED)
    open("screens/intro.lua")
  end
  local level = GetPlayerLevel()
  open(path)
  if path ~= home then
    -- The screen has been played: its selection is done with (a scene selects its own
    -- screen when it starts, and a kept selection would open it again).
    SelectVisitId(0)
  end
  if path == "screens/outro.lua" then
    -- The outro has started the game anew; the new game goes on without the opening.
    MarkTipShown(INTRO_PLAYED)
  elseif GetPlayerLevel() > level and intermezzo(GetPlayerLevel()) then
    open(intermezzo(GetPlayerLevel()))
  end
  local name = next_screen()
  path = (name and screen_script(name)) or home
end
