-- The generic requester. The first text is "#" followed by the message; the second is
-- the title, after "better|" (the better frame) or "grandpa|" (the grandpa picture).
local text1, text2 = ...
local message = string.gsub(text1 or "", "^#", "")
local frame, title = "plain", text2 or ""
if string.sub(title, 1, 7) == "better|" then
  frame, title = "better", string.sub(title, 8)
elseif string.sub(title, 1, 8) == "grandpa|" then
  frame, title = "grandpa", string.sub(title, 9)
end

local children = {
  { type = "TImage", name = "requester_panel", image = "images/dialog_panel.png",
    x = 0, y = 0, w = 480, h = 300 },
  { type = "TText", name = "requester_title", text = title,
    x = 30, y = 20, w = 420, h = 40, font = "default", font_size = 26, align = 5,
    color = frame == "better" and { 0.55, 0.2, 0.05, 1 } or { 0.3, 0.2, 0.1, 1 } },
  { type = "TText", name = "requester_text", text = message,
    x = frame == "grandpa" and 120 or 30, y = 70, w = frame == "grandpa" and 330 or 420, h = 120,
    font = "default", font_size = 20, align = 5, color = { 0.3, 0.2, 0.1, 1 } },
  { type = "TButton", name = "requester_ok", x = 140, y = 220, w = 200, h = 48,
    image = "buttons/stdbutton.png", over_image = "buttons/stdbuttonover.png",
    pressed_image = "buttons/stdbuttonclick.png",
    text = GetString("requester_ok"), font = "default", font_size = 22,
    command = "StartFadeout()" },
}
if frame == "grandpa" then
  table.insert(children, 2, { type = "TImage", name = "requester_grandpa",
    image = "images/grandpa.png", x = 20, y = 70, w = 90, h = 120 })
end

return {
  type = "TDialog", name = "requester_dialog", x = 272, y = 234, w = 480, h = 300,
  children = {
    { type = "AnimatedWindow", name = "requester_body", x = 0, y = 0, w = 480, h = 300,
      children = children },
  },
}
