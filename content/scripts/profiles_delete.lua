-- Asked over the profile dialog before the current profile is deleted. "Yes" tells the
-- profile dialog the answer and deletes; both buttons slide this question out.
return {
  type = "TDialog", name = "profile_delete_dialog", x = 272, y = 234, w = 480, h = 300,
  children = {
    { type = "AnimatedWindow", name = "profile_delete_body", x = 0, y = 0, w = 480, h = 300,
      children = {
        { type = "TImage", name = "profile_delete_panel", image = "images/dialog_panel.png",
          x = 0, y = 0, w = 480, h = 300 },
        { type = "TText", name = "profile_delete_question",
          text = GetString("profile_dialog_delete_question", get_current_user_name()),
          x = 40, y = 50, w = 400, h = 120, font = "default", font_size = 24, align = 5,
          color = { 0.3, 0.2, 0.1, 1 } },
        { type = "TButton", name = "profile_delete_yes", x = 30, y = 210, w = 200, h = 48,
          image = "buttons/stdbutton.png", over_image = "buttons/stdbuttonover.png",
          pressed_image = "buttons/stdbuttonclick.png",
          text = GetString("profile_dialog_delete_yes"), font = "default", font_size = 22,
          command = "ProfilesDialogDeleteRememberYesNo(1); ProfilesDialogDelete();" ..
                    " ProfilesDialogDeleteRememberYesNo(0); StartFadeout()" },
        { type = "TButton", name = "profile_delete_no", x = 250, y = 210, w = 200, h = 48,
          image = "buttons/stdbutton.png", over_image = "buttons/stdbuttonover.png",
          pressed_image = "buttons/stdbuttonclick.png",
          text = GetString("profile_dialog_delete_no"), font = "default", font_size = 22,
          command = "ProfilesDialogDeleteRememberYesNo(0); StartFadeout()" },
      },
    },
  },
}
