-- A tile of the guessing game turned over: a quick burst of sparkles over the tile.
particles = 25
texture = "particleeffects/spark.png"
blend = "additive"
emitter = {
  life = { 500, 1100 }, spawn_x = { -30, 30 }, spawn_y = { -30, 30 }, speed = { 10, 60 },
  angle = { 0, 360 }, drag = 1.5, size = { 4, 14, 2 }, size_random = { 0.7, 1.3 },
  color = { { 1, 1, 0.9 }, { 0.7, 0.9, 1 } }, alpha = { 0, 1, 0 },
}
