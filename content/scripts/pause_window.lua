-- Shown over a scene or the map while the game is not the active window.
return {
  type = "TDialog", name = "pause_dialog", x = 272, y = 234, w = 480, h = 300,
  children = {
    { type = "AnimatedWindow", name = "pause_body", x = 0, y = 0, w = 480, h = 300,
      children = {
        { type = "TImage", name = "pause_panel", image = "images/dialog_panel.png",
          x = 0, y = 0, w = 480, h = 300 },
        { type = "TText", name = "pause_text", text = GetString("pause_text"),
          x = 40, y = 50, w = 400, h = 120, font = "default", font_size = 26, align = 5,
          color = { 0.3, 0.2, 0.1, 1 } },
        { type = "TButton", name = "pause_continue", x = 140, y = 210, w = 200, h = 48,
          image = "buttons/stdbutton.png", over_image = "buttons/stdbuttonover.png",
          pressed_image = "buttons/stdbuttonclick.png",
          text = GetString("pause_continue"), font = "default", font_size = 22,
          command = "StartFadeout()" },
      },
    },
  },
}
