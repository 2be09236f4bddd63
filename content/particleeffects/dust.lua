-- Dust rising from a stirred place; dColor tints it, dScale makes the cloud bigger.
particles = 25
texture = "particleeffects/puff.png"
emitter = {
  duration = 600, loop = true, life = { 700, 1300 }, spawn_x = { -25, 25 },
  spawn_y = { -5, 10 }, speed = { 10, 35 }, angle = { 240, 300 }, drag = 0.8,
  size = { 12, 26 }, size_random = { 0.8, 1.2 }, rotation = { 0, 360 }, spin = { -30, 30 },
  color = { 0.75, 0.65, 0.5 }, alpha = { 0, 0.5, 0 },
}
