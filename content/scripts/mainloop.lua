-- The main loop: decides which screen comes next, opens it and waits until it is closed,
-- again and again. Screens pop back to the "main_loop" window when they are done.

-- The anchor every screen pops back to; it stays at the bottom of the stack.
OpenModal{ type = "TModalWindow", name = "main_loop" }

-- The screen the finished one asked for, or the one the map selected.
local function next_screen()
  local target = main_loop_target_mode
  main_loop_target_mode = nil
  if target ~= nil and target ~= "" then
    return target
  end
  if SelectedScreen ~= nil then
    local selected = SelectedScreen()
    if selected ~= nil and selected ~= "" then
      return selected
    end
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

while true do
  local name = next_screen()
  local path = name and screen_script(name)
  if path == nil then
    -- The map leads to every other screen; until a scene can be played to its end and
    -- left, the title stands in for it.
    path = "scripts/title.lua"
  end
  WriteDbg("main loop: opening " .. path)
  DoModal(path)
end
