-- A hint that something can be clicked: gentle sparkles twinkling around the item.
particles = 25
texture = "particleeffects/spark.png"
blend = "additive"
emitter = {
  duration = 800, loop = true, life = { 500, 900 }, spawn_x = { -40, 40 },
  spawn_y = { -40, 40 }, speed = { 0, 10 }, angle = { 250, 290 }, size = { 2, 14, 2 },
  size_random = { 0.7, 1.2 }, color = { 1, 0.95, 0.7 }, alpha = { 0, 1, 0 },
}
