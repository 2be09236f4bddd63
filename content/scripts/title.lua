-- The title screen: the game's name, a button for each sample visit and a button to leave.
-- Until the zoo map exists it stands in for it: a visit button selects the visit as the
-- map would (visit id, gameplay mode, reward, flat bonus), names the visit's screen as the
-- main loop's next target and closes the title.
local function visit_command(visit, mode, reward, pausal, screen)
  return string.format("SelectVisitId(%d) SelectGameplay(%d) SelectReward(%d) SelectPausal(%d) " ..
                       "main_loop_target_mode = '%s' PopModal('title')",
                       visit, mode, reward, pausal, screen)
end

local function button(name, x, y, text, command)
  return { type = "TButton", name = name, x = x, y = y, w = 200, h = 48,
           image = "buttons/stdbutton.png", over_image = "buttons/stdbuttonover.png",
           pressed_image = "buttons/stdbuttonclick.png",
           text = text, font = "default", font_size = 22, command = command }
end

return {
  type = "TWindow", name = "title_screen", modal_name = "title",
  x = 0, y = 0, w = 1024, h = 768,
  children = {
    { type = "TImage", name = "title_background", image = "images/title_background.png",
      x = 0, y = 0, w = 1024, h = 768 },
    { type = "TText", name = "title_text", text = GetString("title_name"),
      x = 212, y = 110, w = 600, h = 100, font = "default", font_size = 56, align = 5,
      color = { 0.35, 0.22, 0.1, 1 } },
    button("title_visit_tutorial", 412, 300, GetString("title_visit_tutorial"),
           visit_command(5, 1, 10, 5, "apes")),
    button("title_visit_find", 302, 440, GetString("title_visit_find"),
           visit_command(1, 3, 10, 5, "elephants")),
    button("title_visit_improper", 522, 440, GetString("title_visit_improper"),
           visit_command(7, 0, 10, 5, "polar_animals")),
    button("title_quit", 412, 620, GetString("title_quit"),
           "DisplayDialog('scripts/really_exit.lua', '', '', 'really_exit')"),
  },
}
