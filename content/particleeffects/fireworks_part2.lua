-- Fireworks, the burst: a sphere of sparks flung out where the rocket ended, falling
-- under gravity and slowed by the air.
particles = 120
texture = "particleeffects/spark.png"
blend = "additive"
emitter = {
  life = { 900, 1500 }, speed = { 80, 260 }, angle = { 0, 360 }, gravity = { 0, 120 },
  drag = 1.2, size = { 12, 8, 3 }, size_random = { 0.7, 1.3 },
  color = { { 1, 1, 0.9 }, { 1, 0.45, 0.6 }, { 0.6, 0.2, 0.9 } }, alpha = { 1, 1, 0 },
}
