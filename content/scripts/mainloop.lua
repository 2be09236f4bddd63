-- The main loop: decides which screen comes next, opens it and waits until it is closed,
-- again and again. Screens pop back to the "main_loop" window when they are done.

-- The anchor every screen pops back to; it stays at the bottom of the stack.
OpenModal{ type = "TModalWindow", name = "main_loop" }

-- The progress of the current profile. Without a profile the map asks for a name first,
-- and its new-profile dialog makes the profile and loads its progress.
InitializeGameState()

-- The map is the game's home: it leads to every other screen, and every screen leads back
-- to it.
local MAP = "screens/map_menu.lua"

local function screen_script(name)
  local path = "screens/" .. name .. ".lua"
  if exists_file(path) then
    return path
  end
  return nil
end

-- A window that DoMainWindow asked for, opened next in place of everything open now.
local requested_window = nil

-- Closes every screen and makes `path` (a content path) the next one the main loop opens;
-- a path the content lacks opens the map again.
function DoMainWindow(path)
  requested_window = path
  quit_to_window("")
end

-- The screen to open after `closed`: a window DoMainWindow asked for; then the screen the
-- closed one named (`main_loop_target_mode`: the milestones and the scripted screens name
-- the next screen that way); after the map, the screen it selected; otherwise the map.
local function next_screen(closed)
  if requested_window ~= nil then
    local path = requested_window
    requested_window = nil
    if exists_file(path) then
      return path
    end
    WriteDbg("main loop: there is no window '" .. path .. "'; back to the map")
    return MAP
  end
  local name = main_loop_target_mode
  main_loop_target_mode = nil
  if (name == nil or name == "") and closed == MAP then
    name = SelectedScreen()
  end
  if name == nil or name == "" then
    return MAP
  end
  local path = screen_script(name)
  if path == nil then
    WriteDbg("main loop: the screen '" .. name .. "' has no style screens/" .. name .. ".lua; back to the map")
    return MAP
  end
  return path
end

local function open(screen)
  WriteDbg("main loop: opening " .. screen)
  DoModal(screen)
end

-- The cutscenes on the way (docs/content.md, "The main loop"). The intro plays once for a
-- profile that has never been on the map, before the map opens: one-time bit 48 of the
-- profile remembers it, bit 31 is the map's own introduction.
local INTRO_PLAYED, MAP_INTRODUCED = 48, 31
local function intro_due(screen)
  return screen == MAP and IsTipPending(MAP_INTRODUCED) and IsTipPending(INTRO_PLAYED)
end
-- A rank that rose is celebrated: the first promotion by the first intermezzo, later ones
-- by the second where the pack has it.
local function intermezzo(level)
  return (level > 2 and screen_script("intermezzo_second")) or screen_script("intermezzo_first")
end

-- Every run starts at the map.
local path = MAP
while true do
  if path == MAP then
    if intro_due(path) then
      MarkTipShown(INTRO_PLAYED)
      open("screens/intro.lua")
    end
    -- The map selects what it launches; a selection kept from an earlier screen or run
    -- would open that screen again when the map closes without a launch.
    SelectVisitId(0)
  end
  local level = GetPlayerLevel()
  open(path)
  if path == "screens/outro.lua" then
    -- The outro has started the game anew; the new game goes on without the opening.
    MarkTipShown(INTRO_PLAYED)
  elseif GetPlayerLevel() > level and intermezzo(GetPlayerLevel()) then
    open(intermezzo(GetPlayerLevel()))
  end
  path = next_screen(path)
end
