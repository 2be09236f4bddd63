-- A star flying to the star counter: little stars spun off its trail.
particles = 25
texture = "particleeffects/star.png"
blend = "additive"
emitter = {
  duration = 400, loop = true, life = { 400, 700 }, radius = { 0, 10 }, speed = { 5, 30 },
  size = { 12, 3 }, rotation = { 0, 360 }, spin = { -200, 200 },
  color = { { 1, 0.95, 0.55 }, { 1, 0.7, 0.2 } }, alpha = { 1, 0 },
}
