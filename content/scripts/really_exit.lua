-- The exit confirmation, centred on the screen when opened directly (the game centres it
-- on its window itself). Its body is the game's ReallyExitWindow, which binds ExitGame
-- while it exists; both buttons slide the dialog out.
return {
  type = "TDialog", name = "really_exit_dialog", x = 272, y = 234, w = 480, h = 300,
  children = {
    { type = "ReallyExitWindow", name = "really_exit_body", x = 0, y = 0, w = 480, h = 300,
      children = {
        { type = "TImage", name = "really_exit_panel", image = "images/dialog_panel.png",
          x = 0, y = 0, w = 480, h = 300 },
        { type = "TText", name = "really_exit_question", text = GetString("really_exit_question"),
          x = 40, y = 50, w = 400, h = 120, font = "default", font_size = 26, align = 5,
          color = { 0.3, 0.2, 0.1, 1 } },
        { type = "TButton", name = "really_exit_yes", x = 30, y = 210, w = 200, h = 48,
          image = "buttons/stdbutton.png", over_image = "buttons/stdbuttonover.png",
          pressed_image = "buttons/stdbuttonclick.png",
          text = GetString("really_exit_yes"), font = "default", font_size = 22,
          command = "ExitGame(); StartFadeout()" },
        { type = "TButton", name = "really_exit_no", x = 250, y = 210, w = 200, h = 48,
          image = "buttons/stdbutton.png", over_image = "buttons/stdbuttonover.png",
          pressed_image = "buttons/stdbuttonclick.png",
          text = GetString("really_exit_no"), font = "default", font_size = 22,
          command = "StartFadeout()" },
      },
    },
  },
}
