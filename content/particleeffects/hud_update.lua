-- A line of the task list has changed: sparkles sweep along the text as the emitter runs
-- over it.
particles = 25
texture = "particleeffects/spark.png"
blend = "additive"
emitter = {
  duration = 300, loop = true, life = { 400, 700 }, spawn_y = { -8, 8 }, speed = { 0, 15 },
  size = { 12, 4 }, size_random = { 0.7, 1.2 }, color = { 1, 1, 0.8 }, alpha = { 1, 0 },
}
