-- The profile dialog, opened by the map as the modal window "profile". Its body is the
-- game's ProfilesWindow: it fills the four profile rows ("check_0".."check_3" with their
-- labels "label_0".."label_3"), makes a profile current when its row is clicked, and
-- gives this script ProfilesDialogNew, ProfilesDialogDelete, ProfilesDialogUpdateView and
-- ProfilesDialogDeleteRememberYesNo while it is open.
local function row(slot)
  local y = 80 + 58 * slot
  return
    { type = "TButton", name = "check_" .. slot, checkbox = true, x = 90, y = y, w = 300, h = 48,
      image = "buttons/stdbutton.png", over_image = "buttons/stdbuttonover.png",
      on_image = "buttons/stdbuttonclick.png", on_over_image = "buttons/stdbuttonclick.png" },
    -- Over the button; a label ignores the mouse, so the click goes to the button.
    { type = "TText", name = "label_" .. slot, text = "", x = 90, y = y, w = 300, h = 48,
      font = "default", font_size = 22, align = 5, color = { 1, 1, 1, 1 } }
end

local function button(name, key, x, command)
  return { type = "TButton", name = name, x = x, y = 380, w = 140, h = 48,
           image = "buttons/stdbutton.png", over_image = "buttons/stdbuttonover.png",
           pressed_image = "buttons/stdbuttonclick.png",
           text = GetString(key), font = "default", font_size = 20, command = command }
end

local function message(key)
  return "DisplayDialog('scripts/requester.lua', '#' .. GetString('" .. key .. "'), '', 'requester')"
end

local children = {
  { type = "TImage", name = "profile_panel", image = "images/dialog_panel.png",
    x = 0, y = 0, w = 480, h = 460 },
  { type = "TText", name = "profile_title", text = GetString("profile_dialog_title"),
    x = 30, y = 20, w = 420, h = 40, font = "default", font_size = 28, align = 5,
    color = { 0.3, 0.2, 0.1, 1 } },
}
for slot = 0, 3 do
  local b, l = row(slot)
  table.insert(children, b)
  table.insert(children, l)
end
-- New: four profiles are the most; the name is asked by the map's new-profile dialog,
-- which calls ProfilesDialogUpdateView once it has made the profile.
table.insert(children, button("profile_new", "profile_dialog_new", 20,
  "if ProfilesDialogNew() == 1 then " .. message("profile_dialog_full") ..
  " elseif exists_file('scripts/new_profile.lua') then" ..
  " DisplayDialog('scripts/new_profile.lua', '', '', 'new_profile') end"))
-- Delete: the last profile stays; otherwise the player is asked first.
table.insert(children, button("profile_delete", "profile_dialog_delete", 170,
  "if get_user_count() < 2 then " .. message("profile_dialog_last") ..
  " else DisplayDialog('scripts/profiles_delete.lua', '', '', 'profile_delete') end"))
table.insert(children, button("profile_close", "profile_dialog_close", 320, "StartFadeout()"))

return {
  type = "TDialog", name = "profile_dialog", x = 272, y = 154, w = 480, h = 460,
  children = {
    { type = "ProfilesWindow", name = "profile_body", x = 0, y = 0, w = 480, h = 460,
      children = children },
  },
}
