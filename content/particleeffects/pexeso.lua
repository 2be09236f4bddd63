-- A pair found in the memory game: sparkles rising over the card.
particles = 25
texture = "particleeffects/spark.png"
blend = "additive"
emitter = {
  duration = 700, loop = true, life = { 600, 1000 }, spawn_x = { -45, 45 },
  spawn_y = { -55, 55 }, speed = { 10, 40 }, angle = { 250, 290 }, size = { 4, 16, 2 },
  size_random = { 0.7, 1.2 }, color = { { 1, 1, 0.85 }, { 1, 0.85, 0.4 } }, alpha = { 0, 1, 0 },
}
