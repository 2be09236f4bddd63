-- A star awarded on a line of the task list: a bright star sweeping in, trailing glitter.
particles = 25
texture = "particleeffects/star.png"
blend = "additive"
emitters = {
  { duration = 300, loop = true, life = { 300, 600 }, spawn_y = { -6, 6 }, speed = { 0, 20 },
    angle = { 60, 120 }, size = { 10, 3 }, rotation = { 0, 360 }, spin = { -120, 120 },
    color = { 1, 0.9, 0.4 }, alpha = { 1, 0 } },
  { share = 0.2, duration = 300, loop = true, life = 120, texture = "particleeffects/glow.png",
    size = 34, color = { 1, 0.95, 0.6 }, alpha = { 0.8, 0 } },
}
