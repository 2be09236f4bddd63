-- An empty click: a small grey puff at the click point that settles quickly.
particles = 25
texture = "particleeffects/puff.png"
emitter = {
  life = { 600, 1200 }, radius = { 0, 8 }, speed = { 15, 55 }, angle = { 0, 360 },
  drag = 2.5, size = { 14, 30 }, size_random = { 0.7, 1.3 }, rotation = { 0, 360 },
  spin = { -40, 40 }, color = { 0.8, 0.78, 0.74 }, alpha = { 0.6, 0.4, 0 },
}
