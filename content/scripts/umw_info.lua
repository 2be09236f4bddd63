-- A short message over the map (a blocked visit): the text's key is the first argument.
-- The body is a UniversalModalWindow, which slides in from the lower right; OK slides it
-- out again.
local text1, text2 = ...
WriteDbg("dialog umw_info: " .. (text1 or ""))
return {
  type = "TDialog", name = "umw_info_dialog", x = 272, y = 234, w = 480, h = 300,
  children = {
    { type = "UniversalModalWindow", name = "umw_info_body", x = 0, y = 0, w = 480, h = 300,
      extra_type = 0, umw_items = {},
      children = {
        { type = "TImage", name = "umw_info_panel", image = "images/dialog_panel.png",
          x = 0, y = 0, w = 480, h = 300 },
        { type = "TImage", name = "umw_info_grandpa", image = "images/grandpa.png",
          x = 30, y = 60, w = 90, h = 120 },
        { type = "TText", name = "umw_info_text", text = GetString(text1 or ""),
          x = 140, y = 40, w = 310, h = 160, font = "default", font_size = 22, align = 5,
          color = { 0.3, 0.2, 0.1, 1 } },
        { type = "TButton", name = "umw_info_ok", x = 140, y = 220, w = 200, h = 48,
          image = "buttons/stdbutton.png", over_image = "buttons/stdbuttonover.png",
          pressed_image = "buttons/stdbuttonclick.png",
          text = GetString("umw_ok"), font = "default", font_size = 22,
          command = "StartFadeout()" },
      },
    },
  },
}
