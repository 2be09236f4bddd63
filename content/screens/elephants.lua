-- The elephants' yard (visit 1, listed items): the herd has scattered its things over the
-- yard. Seven things and a collection of three feathers; the HUD lists five at a time.
-- In visit 4 (the camera hunt) the keeper photographs the herd instead: the calf and the
-- two grown elephants, who stand further apart than the viewfinder is wide.
-- Scene pictures stand 69 px lower in the table than on screen (the scene sits above the
-- HUD band).
dofile("scripts/scene_common.lua")

return scene_style {
  screen_name = "elephants",
  screen_id = 1,
  screen_directory = "scenes/elephants/",

  scene_items = {
    { name = "elephants_background", image = { image = "background.png", x = 0, y = 69 } },
    { name = "elephants_li_mother", image = { image = "mother.png", x = 178, y = 347 } },
    { name = "elephants_li_aunt", image = { image = "aunt.png", x = 798, y = 383 } },
    -- The yard blurred, as the camera shows it around its viewfinder.
    { name = "elephants_pr_blurred", image = { image = "blurred.png" } },
    { name = "elephants_li_calf", image = { image = "calf.png", x = 640, y = 499 } },
    { name = "elephants_li_bucket", image = { image = "bucket.png", x = 150, y = 589 } },
    { name = "elephants_li_peanut", image = { image = "peanut.png", x = 430, y = 679 } },
    { name = "elephants_mc_feather1", image = { image = "feather1.png", x = 90, y = 489 } },
    { name = "elephants_mc_feather2", image = { image = "feather2.png", x = 520, y = 189 } },
    { name = "elephants_mc_feather3", image = { image = "feather3.png", x = 930, y = 629 } },
    { name = "elephants_li_ball", image = { image = "ball.png", x = 800, y = 679 } },
    { name = "elephants_li_brush", image = { image = "brush.png", x = 300, y = 539 } },
    { name = "elephants_li_drum", image = { image = "drum.png", x = 880, y = 319 } },
    { name = "elephants_li_hat", image = { image = "hat.png", x = 450, y = 389 } },
    -- Clickable parts: a bird on the tree that hops when clicked, a butterfly that flutters
    -- when the mouse passes, and a star hidden by the right-hand tree.
    { name = "elephants_pr_bird", image = { image = "bird.png", x = 258, y = 121 } },
    { name = "elephants_pr_butterfly", image = { image = "butterfly.png", x = 420, y = 279 } },
    { name = "elephants_pr_star", image = { image = "star.png", x = 722, y = 407 } },
  },
  scene_items_animations = {
    { name = "elephants_li_calf", referenced_animation = "_bob" },
    { name = "elephants_pr_bird", type = "position", animation_duration = 480, one_shot = true,
      paused = true, { time = 0, y = 0 }, { time = 120, y = -18 }, { time = 240, y = 0 },
      { time = 360, y = -8 }, { time = 480, y = 0 } },
    { name = "elephants_pr_butterfly", type = "position", animation_duration = 900, one_shot = true,
      paused = true, { time = 0, x = 0, y = 0 }, { time = 300, x = 14, y = -16 },
      { time = 600, x = -10, y = -24 }, { time = 900, x = 0, y = 0 } },
  },
  clickable_parts = {
    { name = "elephants_pr_bird", action_to_do = "animation", action_to_do_params = "position",
      action_type = "click", sound = "bird_chirp" },
    { name = "elephants_pr_butterfly", action_to_do = "animation", action_to_do_params = "position",
      action_type = "mouseover", sound = "butterfly_flutter" },
    { name = "elephants_pr_star", action_to_do = "take", action_type = "click", stars_to_add = 2,
      warning_particles = "true" },
  },

  -- HUD icons: a line with an icon shows the item's shape instead of its name.
  hud_items = {
    { name = "elephants_li_calf_silhouette", image = { image = "calf_silhouette.png" } },
    { name = "elephants_li_drum_silhouette", image = { image = "drum_silhouette.png" } },
    { name = "elephants_li_hat_silhouette", image = { image = "hat_silhouette.png" } },
  },

  -- The camera (visit 4): authored about (400, 300), it follows the mouse. The viewfinder
  -- is 160 x 120; the battery under it fills as the flash charges.
  camerahunt_directory = "scenes/camerahunt/",
  camerahunt_items = {
    { name = "camerahunt_ef_cameramask", image = { image = "mask.png", x = 240, y = 175 } },
    { name = "camerahunt_ef_sight", image = { image = "sight.png", x = 320, y = 240 } },
    { name = "camerahunt_ef_lcdbb", image = { image = "lcd.png", x = 320, y = 240 } },
    { name = "camerahunt_pr_click", image = { image = "flash.png", x = 320, y = 240 } },
    { name = "camerahunt_pr_batterystatus", image = { image = "battery.png", x = 378, y = 385 } },
    { name = "camerahunt_pr_batteryframe", image = { image = "battery_frame.png", x = 374, y = 383 } },
    { name = "camerahunt_ef_defaultblurred", image = { image = "default_blurred.png" } },
  },

  -- The calf answers with its own call.
  sound = { action_sounds = { elephants_li_calf = { "sounds/animal_call.wav" } } },

  collections_items = {
    { name = "coll_elephants_feathers",
      set = { { item_set = "elephants_mc_feather1" }, { item_set = "elephants_mc_feather2" },
              { item_set = "elephants_mc_feather3" } } },
  },
  groups = {
    { id = 1, items = {
        { item = "elephants_li_calf", short_type = "li" },
        { item = "elephants_li_bucket", short_type = "li" },
        { item = "elephants_li_peanut", short_type = "li" },
        { item = "elephants_mc_feather1", short_type = "mc" },
        { item = "elephants_li_ball", short_type = "li" },
        { item = "elephants_li_brush", short_type = "li" },
        { item = "elephants_li_drum", short_type = "li" },
        { item = "elephants_li_hat", short_type = "li" } } },
    -- The camera hunt: the herd.
    { id = 4, items = {
        { item = "elephants_li_calf", short_type = "li" },
        { item = "elephants_li_mother", short_type = "li" },
        { item = "elephants_li_aunt", short_type = "li" } } },
    -- The shorter visits of the map, a few of the same things each.
    { id = 21, items = {
        { item = "elephants_li_calf", short_type = "li" },
        { item = "elephants_li_bucket", short_type = "li" } } },
    { id = 23, items = {
        { item = "elephants_li_ball", short_type = "li" },
        { item = "elephants_li_drum", short_type = "li" } } },
    { id = 25, items = {
        { item = "elephants_li_hat", short_type = "li" },
        { item = "elephants_li_brush", short_type = "li" },
        { item = "elephants_li_peanut", short_type = "li" } } },
    { id = 27, items = {
        { item = "elephants_li_peanut", short_type = "li" },
        { item = "elephants_li_drum", short_type = "li" } } },
    { id = 29, items = {
        { item = "elephants_li_bucket", short_type = "li" },
        { item = "elephants_li_hat", short_type = "li" } } },
    { id = 31, items = {
        { item = "elephants_li_brush", short_type = "li" },
        { item = "elephants_li_ball", short_type = "li" },
        { item = "elephants_li_calf", short_type = "li" } } },
    { id = 33, items = {
        { item = "elephants_li_bucket", short_type = "li" },
        { item = "elephants_li_brush", short_type = "li" } } },
    { id = 35, items = {
        { item = "elephants_li_calf", short_type = "li" },
        { item = "elephants_li_peanut", short_type = "li" },
        { item = "elephants_li_ball", short_type = "li" } } },
    { id = 37, items = {
        { item = "elephants_li_drum", short_type = "li" },
        { item = "elephants_li_hat", short_type = "li" } } },
  },
}
