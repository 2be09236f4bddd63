-- Stars leaving the hint icon when the hint is charged: a short shower of little stars.
particles = 25
texture = "particleeffects/star.png"
blend = "additive"
emitter = {
  duration = 500, loop = true, life = { 500, 800 }, speed = { 40, 120 }, angle = { 200, 340 },
  gravity = { 0, 160 }, size = { 12, 6 }, size_random = { 0.7, 1.2 }, rotation = { 0, 360 },
  spin = { -180, 180 }, color = { { 1, 0.95, 0.5 }, { 1, 0.75, 0.2 } }, alpha = { 1, 1, 0 },
}
