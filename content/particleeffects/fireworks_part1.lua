-- Fireworks, the rocket: a trail of sparks behind the rocket while it climbs along its
-- path (dPos). Switched on for the flight, off when the rocket bursts.
particles = 60
texture = "particleeffects/spark.png"
blend = "additive"
emitters = {
  -- the trail: sparks left behind, falling a little as they fade
  { duration = 500, loop = true, life = { 350, 650 }, speed = { 5, 30 },
    gravity = { 0, 60 }, size = { 10, 6, 2 }, size_random = { 0.8, 1.2 },
    color = { { 1, 0.95, 0.7 }, { 1, 0.55, 0.15 } }, alpha = { 1, 0.8, 0 } },
  -- the rocket's own glow, short-lived so that it stays at the head
  { share = 0.25, duration = 500, loop = true, life = 90, texture = "particleeffects/glow.png",
    size = 26, color = { 1, 0.9, 0.6 }, alpha = { 0.9, 0 } },
}
