-- The options dialog, opened by the map and the scenes as the modal window "options". Its
-- body is the game's OptionsWindow, which binds the two check boxes and the three sliders
-- below to the settings by their names; every change applies at once, and the settings
-- are written to disk when the dialog closes.
local function label(name, key, x, y, w)
  return { type = "TText", name = name, text = GetString(key), x = x, y = y, w = w, h = 36,
           font = "default", font_size = 22, align = 4, color = { 0.3, 0.2, 0.1, 1 } }
end

local function check_box(name, y)
  return { type = "TButton", name = name, checkbox = true, x = 60, y = y, w = 36, h = 36,
           image = "buttons/checkbox.png", over_image = "buttons/checkbox_over.png",
           on_image = "buttons/checkbox_on.png", on_over_image = "buttons/checkbox_on_over.png" }
end

local function slider(name, y)
  return { type = "Slider", name = name, x = 190, y = y, w = 240, h = 32,
           track = "images/slider_track.png", thumb = "images/slider_thumb.png",
           thumb_over = "images/slider_thumb_over.png", min = 0, max = 1 }
end

return {
  type = "TDialog", name = "options_dialog", x = 272, y = 174, w = 480, h = 420,
  children = {
    { type = "OptionsWindow", name = "options_body", x = 0, y = 0, w = 480, h = 420,
      children = {
        { type = "TImage", name = "options_panel", image = "images/dialog_panel.png",
          x = 0, y = 0, w = 480, h = 420 },
        { type = "TText", name = "options_title", text = GetString("options_title"),
          x = 30, y = 20, w = 420, h = 40, font = "default", font_size = 28, align = 5,
          color = { 0.3, 0.2, 0.1, 1 } },
        check_box("check_fullscreen", 80),
        label("options_fullscreen_label", "options_fullscreen", 110, 80, 320),
        check_box("check_mute", 130),
        label("options_mute_label", "options_mute", 110, 130, 320),
        label("options_sfx_label", "options_sfx", 60, 190, 125),
        slider("slider_sfx", 192),
        label("options_music_label", "options_music", 60, 240, 125),
        slider("slider_music", 242),
        label("options_voice_label", "options_voice", 60, 290, 125),
        slider("slider_voice", 292),
        { type = "TButton", name = "options_ok", x = 140, y = 350, w = 200, h = 48,
          image = "buttons/stdbutton.png", over_image = "buttons/stdbuttonover.png",
          pressed_image = "buttons/stdbuttonclick.png",
          text = GetString("options_ok"), font = "default", font_size = 22,
          command = "StartFadeout()" },
      },
    },
  },
}
