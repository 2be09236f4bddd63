-- The card test's offer of an automatic solution (window "cardtest_autosolve", centred on
-- the card test): "Yes" calls AutoSolveTest(), which pays the price shown on the button and
-- passes the test; "No" closes the offer. The card test hides its cursor while the offer
-- is up, so the platform's cursor is shown over it.
set_cursor_visible(true)
return {
  type = "TDialog", name = "cardtest_autosolve_dialog", x = 272, y = 234, w = 480, h = 300,
  children = {
    { type = "UniversalModalWindow", name = "cardtest_autosolve_body", x = 0, y = 0, w = 480, h = 300,
      extra_type = 0, umw_images_directory = "images/", umw_items = {},
      children = {
        { type = "TImage", name = "cardtest_autosolve_panel", image = "images/dialog_panel.png",
          x = 0, y = 0, w = 480, h = 300 },
        { type = "TText", name = "cardtest_autosolve_text", text = GetString("card_test_autosolve_question"),
          x = 30, y = 30, w = 420, h = 170, font = "default", font_size = 22, align = 5,
          color = { 0.3, 0.2, 0.1, 1 } },
        { type = "TButton", name = "cardtest_autosolve_yes", x = 30, y = 220, w = 200, h = 48,
          image = "buttons/stdbutton.png", over_image = "buttons/stdbuttonover.png",
          pressed_image = "buttons/stdbuttonclick.png",
          text = GetString("card_test_autosolve_yes"), font = "default", font_size = 22,
          command = "AutoSolveTest(); StartFadeout()" },
        { type = "TButton", name = "cardtest_autosolve_no", x = 250, y = 220, w = 200, h = 48,
          image = "buttons/stdbutton.png", over_image = "buttons/stdbuttonover.png",
          pressed_image = "buttons/stdbuttonclick.png",
          text = GetString("card_test_autosolve_no"), font = "default", font_size = 22,
          command = "StartFadeout()" },
      } },
  },
}
