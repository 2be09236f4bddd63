-- The title screen: the game's name and a button to leave.
return {
  type = "TWindow", name = "title_screen", modal_name = "title",
  x = 0, y = 0, w = 1024, h = 768,
  children = {
    { type = "TImage", name = "title_background", image = "images/title_background.png",
      x = 0, y = 0, w = 1024, h = 768 },
    { type = "TText", name = "title_text", text = GetString("title_name"),
      x = 212, y = 110, w = 600, h = 100, font = "default", font_size = 56, align = 5,
      color = { 0.35, 0.22, 0.1, 1 } },
    { type = "TButton", name = "title_quit", x = 412, y = 620, w = 200, h = 48,
      image = "buttons/stdbutton.png", over_image = "buttons/stdbuttonover.png",
      pressed_image = "buttons/stdbuttonclick.png",
      text = GetString("title_quit"), font = "default", font_size = 22,
      command = "DisplayDialog('scripts/really_exit.lua', '', '', 'really_exit')" },
  },
}
