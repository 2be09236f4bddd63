-- An item put in its place: a ring of sparkles flung outward from it.
particles = 25
texture = "particleeffects/spark.png"
blend = "additive"
emitter = {
  life = { 500, 800 }, radius = { 8, 12 }, radial = true, speed = { 60, 110 }, drag = 2.0,
  size = { 14, 4 }, size_random = { 0.8, 1.2 }, color = { { 1, 1, 0.9 }, { 0.8, 0.95, 1 } },
  alpha = { 1, 0 },
}
