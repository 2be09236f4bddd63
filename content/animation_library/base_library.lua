-- The animation library: templates that animation tables use by name
-- ("referenced_animation") instead of listing keys of their own. A set that uses a
-- template gets its own animation, registered as the set's name followed by the
-- template's name; the names below start with "_" so that this reads well
-- ("mapmenu_pr_iconstar_bob").
--
-- Each template: animation_name, type (position, rotation, transparency, texture, scale,
-- tint or helper), the sequencer keys (animation_duration, time_between_animations,
-- one_shot, paused) and the keyed-animation keys as a list (time in ms, x, y, z, ...).
return {
  -- Floats up and down by 6 px, easing into each turn.
  {
    animation_name = "_bob",
    type = "position",
    animation_duration = 2000,
    { time = 0, y = 0, acc_curve = 40 },
    { time = 1000, y = -6, acc_curve = 40 },
    { time = 2000, y = 0 },
  },
  -- Swings 4 degrees either way about the set's own origin (templates carry no pivot).
  {
    animation_name = "_sway",
    type = "rotation",
    animation_duration = 3000,
    { time = 0, x = 0 },
    { time = 750, x = 4 },
    { time = 2250, x = -4 },
    { time = 3000, x = 0 },
  },
  -- Breathes: grows by a tenth and back, with a pause between breaths.
  {
    animation_name = "_pulse",
    type = "scale",
    animation_duration = 800,
    time_between_animations = 1200,
    { time = 0, x = 1, y = 1 },
    { time = 400, x = 1.1, y = 1.1 },
    { time = 800, x = 1, y = 1 },
  },
  -- Fades in once over half a second.
  {
    animation_name = "_fade_in",
    type = "transparency",
    animation_duration = 500,
    one_shot = true,
    { time = 0, x = 0 },
    { time = 500, x = 1 },
  },
  -- Glimmers: transparency dips to 0.6 and back, forever.
  {
    animation_name = "_glimmer",
    type = "transparency",
    animation_duration = 1600,
    { time = 0, x = 1 },
    { time = 800, x = 0.6 },
    { time = 1600, x = 1 },
  },
  -- Warms the colour towards orange and back.
  {
    animation_name = "_warm_tint",
    type = "tint",
    animation_duration = 2400,
    { time = 0, x = 1, y = 1, z = 1 },
    { time = 1200, x = 1, y = 0.8, z = 0.5 },
    { time = 2400, x = 1, y = 1, z = 1 },
  },
  -- Scrolls the texture 64 texels sideways (a drifting cloud or water surface).
  {
    animation_name = "_drift",
    type = "texture",
    animation_duration = 8000,
    { time = 0, x = 0 },
    { time = 8000, x = 64 },
  },
  -- A clock for other animations: starts paused, until a key action resumes it.
  {
    animation_name = "_timer",
    type = "helper",
    animation_duration = 1000,
    one_shot = true,
    paused = true,
    { time = 0, x = 0 },
    { time = 1000, x = 1 },
  },
}
