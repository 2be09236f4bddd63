-- The hint: stars circling the hinted item. dScale is the radius of the circle in
-- pixels (the game gives 100); only the placement scales, not the stars.
particles = 25
texture = "particleeffects/star.png"
blend = "additive"
emitter = {
  duration = 1000, loop = true, scale_mode = "spawn", radius = { 0.85, 1.0 }, orbit = 180,
  life = { 700, 1000 }, size = { 4, 16, 4 }, size_random = { 0.8, 1.2 }, rotation = { 0, 360 },
  spin = { 90, 180 }, color = { 1, 0.95, 0.6 }, alpha = { 0, 1, 0 },
}
