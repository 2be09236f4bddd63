-- A star awarded at the end of a scene: it pops with a burst of small stars and a flash.
particles = 25
texture = "particleeffects/star.png"
blend = "additive"
emitters = {
  { life = { 400, 800 }, radius = { 2, 6 }, radial = true, speed = { 80, 160 }, drag = 2.2,
    size = { 12, 3 }, rotation = { 0, 360 }, spin = { -240, 240 },
    color = { { 1, 1, 0.8 }, { 1, 0.75, 0.2 } }, alpha = { 1, 0 } },
  { share = 0.08, life = 300, texture = "particleeffects/glow.png", size = { 40, 90 },
    color = { 1, 0.95, 0.7 }, alpha = { 0.9, 0 } },
}
