-- Fireworks, the afterglow: a flash at the burst point and a late crackle of small
-- twinkles that drift down.
particles = 40
texture = "particleeffects/glow.png"
blend = "additive"
emitters = {
  { share = 0.1, life = 350, size = { 90, 140 }, color = { 1, 0.9, 0.8 }, alpha = { 0.8, 0 } },
  { share = 0.9, delay = 300, duration = 400, life = { 400, 900 },
    texture = "particleeffects/spark.png", radius = { 20, 110 }, speed = { 5, 20 },
    angle = { 60, 120 }, gravity = { 0, 40 }, size = { 4, 9, 2 },
    color = { { 1, 0.95, 0.6 }, { 1, 0.7, 0.3 } }, alpha = { 0, 1, 0.6, 0 } },
}
