-- The spray: a fine green mist drifting from the click point.
particles = 25
texture = "particleeffects/puff.png"
emitter = {
  duration = 500, loop = true, life = { 700, 1400 }, radius = { 0, 10 }, speed = { 20, 70 },
  angle = { 0, 360 }, drag = 1.6, gravity = { 0, 15 }, size = { 8, 28 },
  size_random = { 0.7, 1.3 }, rotation = { 0, 360 }, spin = { -60, 60 },
  color = { { 0.6, 0.95, 0.45 }, { 0.75, 0.9, 0.6 } }, alpha = { 0.7, 0.35, 0 },
}
