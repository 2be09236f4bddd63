-- The message window the scenes open (scripts/umw_reward.lua, scripts/umw_intro.lua): a
-- UniversalModalWindow body that slides in with the text of a text key and an "OK" button
-- (StartFadeout) that slides it out and closes it. Returns the function that builds the
-- dialog frame's style for a dialog name and a text key.
return function(name, key)
  return {
    type = "TDialog", name = name .. "_dialog", x = 272, y = 234, w = 480, h = 300,
    children = {
      { type = "UniversalModalWindow", name = name .. "_body", x = 0, y = 0, w = 480, h = 300,
        extra_type = 0, umw_images_directory = "images/", umw_items = {},
        children = {
          { type = "TImage", name = name .. "_panel", image = "images/dialog_panel.png",
            x = 0, y = 0, w = 480, h = 300 },
          { type = "TText", name = name .. "_text", text = GetString(key or ""),
            x = 30, y = 30, w = 420, h = 170, font = "default", font_size = 22, align = 5,
            color = { 0.3, 0.2, 0.1, 1 } },
          { type = "TButton", name = name .. "_ok", x = 140, y = 220, w = 200, h = 48,
            image = "buttons/stdbutton.png", over_image = "buttons/stdbuttonover.png",
            pressed_image = "buttons/stdbuttonclick.png",
            text = GetString("requester_ok"), font = "default", font_size = 22,
            command = "StartFadeout()" },
        } },
    },
  }
end
