-- The new-profile dialog, opened by the map (as the modal window "new_profile") when there
-- is no profile yet, and by the profile dialog's "New". The player types a name into the
-- field and confirms with OK or Enter; NewProfileDialogOK answers 0 when the profile was
-- made (it is then the current one), 1 for an empty name and 2 for a name in use. With a
-- profile already there the player may cancel.
local text1, text2 = ...

local function message(key)
  return "DisplayDialog('scripts/requester.lua', '#' .. GetString('" .. key .. "'), '', 'requester')"
end

local confirm =
  "local answer = NewProfileDialogOK(GetFieldText('new_profile_name')) " ..
  "if answer == 0 then " ..
  "  if ProfilesDialogUpdateView then ProfilesDialogUpdateView() end " ..
  "  StartFadeout() " ..
  "elseif answer == 1 then " .. message("new_profile_empty") ..
  " else " .. message("new_profile_taken") .. " end"

local function button(name, key, x, command)
  return { type = "TButton", name = name, x = x, y = 210, w = 180, h = 48,
           image = "buttons/stdbutton.png", over_image = "buttons/stdbuttonover.png",
           pressed_image = "buttons/stdbuttonclick.png",
           text = GetString(key), font = "default", font_size = 22, command = command }
end

local children = {
  { type = "TImage", name = "new_profile_panel", image = "images/dialog_panel.png",
    x = 0, y = 0, w = 480, h = 300 },
  { type = "TText", name = "new_profile_title", text = GetString("new_profile_title"),
    x = 30, y = 24, w = 420, h = 70, font = "default", font_size = 24, align = 5,
    color = { 0.3, 0.2, 0.1, 1 } },
  { type = "TEdit", name = "new_profile_name", x = 60, y = 112, w = 360, h = 52,
    image = "images/text_field.png", font = "default", font_size = 26, max_length = 20,
    color = { 0.2, 0.12, 0.05, 1 }, command = confirm },
}
if get_user_count() > 0 then
  table.insert(children, button("new_profile_ok", "new_profile_ok", 50, confirm))
  table.insert(children, button("new_profile_cancel", "new_profile_cancel", 250,
    "NewProfileDialogCancel() StartFadeout()"))
else
  table.insert(children, button("new_profile_ok", "new_profile_ok", 150, confirm))
end

return {
  type = "TDialog", name = "new_profile_dialog", x = 272, y = 234, w = 480, h = 300,
  children = {
    { type = "AnimatedWindow", name = "new_profile_body", x = 0, y = 0, w = 480, h = 300,
      children = children },
  },
}
