-- The TV studio: a scripted screen (window type "DummyScreen") whose broadcast the main loop
-- opens when the player reaches a milestone (the scene sets the progress's script block to
-- 20 and names this screen). Its scene script runs from that block: the blocks from 0 are
-- the zoo's welcome broadcast and end on the map, the blocks from 20 celebrate twenty
-- finished visits and end on the outro. Every block runs after the last one's time, or at
-- once on a click or a key; the "Skip" button jumps to the broadcast's end. Formats:
-- docs/content.md, "Scripted screens and cutscenes". Pictures:
-- tools/make_scripted_images.py; the presenter's voice: tools/make_sounds.py.

-- A line of the big screen's caption.
local function caption(name, key, y, size)
  return { name = name, text = { text = key, x = 322, y = y, width = 380, height = 44,
                                 font = "DejaVu Sans:bold", font_size = size, align = 5,
                                 color = { 1, 0.93, 0.6, 1 } } }
end

return {
  type = "DummyScreen", name = "game_screen_window", modal_name = "scene",
  x = 0, y = 0, w = 1024, h = 768,
  screen_name = "tv_studio",
  scripted_screen = true,
  screen_directory = "scenes/tv_studio/",

  -- Table order is draw order: the light on a speaker lies under the speaker.
  scene_items = {
    { name = "tv_studio_background", image = { image = "background.png", x = 0, y = 0 } },
    { name = "tv_studio_pr_spotlight", image = { image = "spotlight.png", x = 332, y = 60 } },
    { name = "tv_studio_pr_onair", image = { image = "onair.png", x = 64, y = 110 } },
    { name = "tv_studio_pr_camera", image = { image = "camera.png", x = 440, y = 520 } },
    { name = "tv_studio_pr_presenter_glow", image = { image = "speaker_glow.png", x = 45, y = 520 } },
    { name = "tv_studio_pr_keeper_glow", image = { image = "speaker_glow.png", x = 705, y = 520 } },
    { name = "tv_studio_presenter", image = { image = "presenter.png", x = 90, y = 300 } },
    { name = "tv_studio_keeper", image = { image = "../../avatars/keeper.png", x = 750, y = 335 } },
    { name = "tv_studio_pr_trophy", image = { image = "trophy.png", x = 452, y = 385 } },
    { name = "tv_studio_skip", image = { image = "skip.png", x = 864, y = 706 } },
    -- The balloons' pieces (pictures only; the dialogues frame their lines with them): the
    -- presenter's balloon points down at the presenter, the keeper's has no tail.
    { name = "tv_studio_balloon_top", image = { image = "../../images/balloon/balloon_top.png" } },
    { name = "tv_studio_balloon_middle", image = { image = "../../images/balloon/balloon_middle.png" } },
    { name = "tv_studio_balloon_bottom", image = { image = "../../images/balloon/balloon_bottom.png" } },
    { name = "tv_studio_balloon_tail", image = { image = "../../images/balloon/balloon_bottom_tail.png" } },
  },
  scene_items_animations = {
    -- The spotlight breathes while it is on.
    { name = "tv_studio_pr_spotlight", type = "transparency", animation_duration = 2400,
      { time = 0, x = 1 }, { time = 1200, x = 0.55 }, { time = 2400, x = 1 } },
    -- The trophy rises onto the stage when it is shown.
    { name = "tv_studio_pr_trophy", type = "position", animation_duration = 800, one_shot = true,
      paused = true, { time = 0, x = 0, y = 60 }, { time = 800, x = 0, y = 0 } },
  },

  -- The big screen's captions.
  scene_texts = {
    caption("tv_studio_title", "tv_studio_title", 270, 30),
    caption("tv_studio_milestone", "tv_studio_milestone", 110, 26),
  },

  -- The presenter (slot 0) speaks from the left, the keeper (slot 1) from the right; each
  -- one's light comes on while the dialogue runs.
  dialogue_templates = {
    { edge = "bottom", top = "tv_studio_balloon_top", middle = "tv_studio_balloon_middle",
      bottom = "tv_studio_balloon_tail", person = "tv_studio_pr_presenter_glow",
      name = "Presenter", pos_x = 309, pos_y = 296, slot = 0 },
    { edge = "bottom", top = "tv_studio_balloon_top", middle = "tv_studio_balloon_middle",
      bottom = "tv_studio_balloon_bottom", person = "tv_studio_pr_keeper_glow",
      name = "Keeper", pos_x = 785, pos_y = 326, slot = 1 },
  },
  -- Numbered from 1 as the scene script names them; "type" counts the speakers from 0.
  dialogues = {
    -- 1: the presenter alone, twice (the second line takes the first one's balloon).
    { { string_id = "welcome_1", type = 0, voiceover = "presenter_welcome.wav" },
      { string_id = "welcome_2", type = 0 } },
    -- 2: both, the keeper answering after a pause.
    { { string_id = "question", type = 0 },
      { string_id = "answer", type = 1, delay = 700 } },
    -- 3: the milestone: the presenter, then the keeper.
    { { string_id = "milestone_1", type = 0 },
      { string_id = "milestone_2", type = 1 } },
    -- 4: the presenter's last word.
    { { string_id = "goodbye", type = 0 } },
  },

  scene_script = {
    -- The welcome broadcast.
    { blocknumber = 0, time_diff = 600,
      { disable_item = "tv_studio_pr_onair" }, { disable_item = "tv_studio_pr_spotlight" },
      { disable_item = "tv_studio_pr_trophy" }, { disable_item = "tv_studio_milestone" },
      { hide_item = "tv_studio_title" }, { skip_item = "tv_studio_skip" } },
    { blocknumber = 1, time_diff = 1500,
      { show_item = "tv_studio_pr_onair" }, { show_item = "tv_studio_title" },
      { enable_item = "tv_studio_pr_spotlight" }, { play_sound = "studio_jingle" } },
    { blocknumber = 2, time_diff = 10000, { show_dialogue = 1 } },
    { blocknumber = 3, time_diff = 15500, { show_dialogue = 2 } },
    { blocknumber = 4, time_diff = 1000, { hide_item = "tv_studio_pr_onair" },
      { show_end = "map_menu" } },

    -- Twenty visits.
    { blocknumber = 20, time_diff = 600,
      { disable_item = "tv_studio_pr_onair" }, { disable_item = "tv_studio_pr_spotlight" },
      { disable_item = "tv_studio_pr_trophy" }, { disable_item = "tv_studio_milestone" },
      { skip_item = "tv_studio_skip" } },
    { blocknumber = 21, time_diff = 1500,
      { show_item = "tv_studio_pr_onair" }, { show_item = "tv_studio_milestone" },
      { enable_item = "tv_studio_pr_spotlight" }, { play_sound = "studio_jingle" } },
    { blocknumber = 22, time_diff = 15500, { show_dialogue = 3 } },
    { blocknumber = 23, time_diff = 5000, { show_item = "tv_studio_pr_trophy" },
      { play_sound = "take_star" }, { show_dialogue = 4 } },
    { blocknumber = 24, time_diff = 1000, { hide_item = "tv_studio_pr_onair" },
      { show_end = "outro" } },
  },

  sound = { music = {} },
}
