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

-- Every run starts at home: a selection kept from the last run would reopen its screen.
local path = home
while true do
  WriteDbg("main loop: opening " .. path)
  DoModal(path)
  if path ~= home then
    -- The screen has been played: its selection is done with (a scene selects its own
    -- screen when it starts, and a kept selection would open it again).
    SelectVisitId(0)
  end
  local name = next_screen()
  path = (name and screen_script(name)) or home
end
