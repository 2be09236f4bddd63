-- A visit completed on the map: a celebratory shower over the map piece.
particles = 25
texture = "particleeffects/star.png"
blend = "additive"
emitters = {
  { duration = 350, loop = true, life = { 800, 1200 }, spawn_x = { -40, 40 },
    spawn_y = { -20, 20 }, speed = { 60, 140 }, angle = { 230, 310 }, gravity = { 0, 180 },
    size = { 14, 8 }, rotation = { 0, 360 }, spin = { -180, 180 },
    color = { { 1, 0.95, 0.5 }, { 1, 0.6, 0.3 } }, alpha = { 1, 1, 0 } },
  { share = 0.3, life = 500, texture = "particleeffects/glow.png", size = { 60, 120 },
    color = { 1, 0.95, 0.7 }, alpha = { 0.6, 0 } },
}
