-- An item flying to the inventory: a trail of glitter and glow behind it.
particles = 25
texture = "particleeffects/spark.png"
blend = "additive"
emitters = {
  { duration = 400, loop = true, life = { 350, 700 }, radius = { 0, 12 }, speed = { 0, 20 },
    size = { 14, 4 }, size_random = { 0.7, 1.2 }, color = { { 1, 1, 0.9 }, { 1, 0.8, 0.35 } },
    alpha = { 1, 0 } },
  { share = 0.4, duration = 400, loop = true, life = { 250, 400 },
    texture = "particleeffects/glow.png", size = { 30, 16 }, color = { 1, 0.9, 0.6 },
    alpha = { 0.5, 0 } },
}
