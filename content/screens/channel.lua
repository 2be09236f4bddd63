-- The food network (minigame 14): the car brings cans to the three bays at the top; they
-- run down the belts and merge, and three turntables send each can to the monkey
-- (bananas), the penguin (fish) or the lion (meat). Left alone, the turntables send every
-- can back to the car, which costs a life. The keys of channel_config are in
-- docs/content.md ("The food network"). Pictures: tools/make_channel_images.py.
--
-- The network (belts 18 px wide; the points are where belts meet):
--   bays 1, 2, 3 at x 352, 512, 672, belts down to y 300; bays 1 and 3 turn toward A;
--   A (512, 300): down to the turntable B (512, 420);
--   B: down to the turntable F (512, 490), or, turned, left to the turntable C (392, 420);
--   C: down to the penguin (392, 560), or, turned, left and down to the monkey (272, 560);
--   F: right to the return hatch (673, 490), or, turned, down to the lion (512, 560).
dofile("scripts/scene_common.lua")

local function way(name, picture, x, y)
  return { name = name, image = { image = picture, x = x, y = y } }
end

-- The car drives in from the left, stops over its bay (the can drops), and backs out.
local function car_trip(bay, x)
  return { name = "channel_pr_car", type = "position", animation_name = "car_to_slot" .. bay,
           animation_duration = 3800, one_shot = true, paused = true,
           { time = 0, x = 0, y = 0 },
           { time = 1500, x = x, y = 0, name = "produce_food" },
           { time = 2300, x = x, y = 0 },
           { time = 3800, x = 0, y = 0, name = "finish_moving" } }
end

-- An animal eats: its three frames are at rest, eating, at rest.
local function animal(set, file, x)
  return { name = set, index = 0, image = { image = file .. ".png", x = x, y = 604 } },
         { name = set, index = 1, image = { image = file .. "_eating.png", x = x, y = 604 } },
         { name = set, index = 2, image = { image = file .. ".png", x = x, y = 604 } }
end

local function pulse(set, name)
  return { name = set, type = "scale", animation_name = name, animation_duration = 500,
           one_shot = true, paused = true,
           { time = 0, x = 1, y = 1 }, { time = 150, x = 1.5, y = 1.5 }, { time = 500, x = 1, y = 1 } }
end

local function eat(set)
  return { name = set, type = "animation", animation_duration = 900, one_shot = true, paused = true,
           { time = 0 } }
end

local items = {}
local function add(...)
  for _, entry in ipairs({ ... }) do items[#items + 1] = entry end
end

add({ name = "channel_background", image = { image = "background.png", x = 0, y = 0 } })
-- The animals in their enclosures below the hall.
add(animal("channel_pr_consumer1_animal", "animal1", 337))
add(animal("channel_pr_consumer2_animal", "animal2", 217))
add(animal("channel_pr_consumer3_animal", "animal3", 457))
-- The belts.
add(way("channel_rg_way1", "belt_v150.png", 343, 150),
    way("channel_rg_way2", "belt_v150.png", 503, 150),
    way("channel_rg_way3", "belt_v150.png", 663, 150),
    way("channel_rg_way4", "belt_h161.png", 352, 291),
    way("channel_rg_way5", "belt_h161.png", 512, 291),
    way("channel_rg_way6", "belt_v120.png", 503, 300),
    way("channel_rg_way7", "belt_h121.png", 392, 411),
    way("channel_rg_way9", "belt_v140.png", 383, 420),
    way("channel_rg_way11", "belt_h121.png", 272, 411),
    way("channel_rg_way12", "belt_v140.png", 263, 420),
    way("channel_rg_way13", "belt_v70.png", 503, 420),
    way("channel_rg_way14", "belt_h161.png", 512, 481),
    way("channel_rg_way15", "belt_v70.png", 503, 490))
-- The feeding chutes at the belts' ends, and the hatch back to the car.
add({ name = "channel_rg_consumer1", image = { image = "chute.png", x = 368, y = 536 } },
    { name = "channel_rg_consumer2", image = { image = "chute.png", x = 248, y = 536 } },
    { name = "channel_rg_consumer3", image = { image = "chute.png", x = 488, y = 536 } },
    { name = "channel_rg_producer", image = { image = "return.png", x = 649, y = 466 } })
-- The turntables, over the belts.
add({ name = "channel_pr_turntable1", image = { image = "turntable.png", x = 368, y = 396 } },
    { name = "channel_pr_turntable2", image = { image = "turntable.png", x = 488, y = 396 } },
    { name = "channel_pr_turntable3", image = { image = "turntable_right.png", x = 488, y = 466 } })
-- The food templates (hidden: the cans are copies of them), drawn over the belts.
add({ name = "channel_pr_food1", image = { image = "food1.png", x = 100, y = 160 } },
    { name = "channel_pr_food2", image = { image = "food2.png", x = 100, y = 160 } },
    { name = "channel_pr_food3", image = { image = "food3.png", x = 100, y = 160 } })
-- The doors the cans come out from under, and the car on the road.
add({ name = "channel_pr_upperdoor1", image = { image = "door.png", x = 330, y = 150 } },
    { name = "channel_pr_upperdoor2", image = { image = "door.png", x = 490, y = 150 } },
    { name = "channel_pr_upperdoor3", image = { image = "door.png", x = 650, y = 150 } },
    { name = "channel_pr_car", image = { image = "car.png", x = -140, y = 62 } })
-- The score board, and the signs of the map and help buttons (the buttons are texts).
add({ name = "channel_pr_board", image = { image = "board.png", x = 810, y = 150 } },
    { name = "channel_pr_lifeicon", image = { image = "heart.png", x = 822, y = 220 } },
    { name = "channel_pr_sign", image = { image = "sign.png", x = 40, y = 650 } },
    { name = "channel_pr_signhelp", image = { image = "sign_help.png", x = 900, y = 650 } })
-- The start screen: the blue overlay and the start button.
add({ name = "channel_pr_blue", image = { image = "blue.png", x = 0, y = 0 } },
    { name = "channel_pr_buttonna", image = { image = "start_na.png", x = 392, y = 344 } },
    { name = "channel_pr_buttonmo", image = { image = "start_mo.png", x = 392, y = 344 } },
    { name = "channel_pr_buttondown", image = { image = "start_down.png", x = 392, y = 344 } })

return scene_style {
  type = "Channel",
  screen_name = "channel",
  screen_id = 14,
  screen_directory = "scenes/channel/",
  -- No gameplay groups: the game plays by its own rules.
  groups = {},
  scene_items = items,
  scene_items_animations = {
    car_trip(1, 427), car_trip(2, 587), car_trip(3, 747),
    { name = "channel_pr_blue", type = "transparency", animation_name = "blueOverlayFadeout",
      animation_duration = 4000, one_shot = true, paused = true,
      { time = 0, x = 1 }, { time = 4000, x = 0.2 } },
    pulse("channel_pr_lifeicon", "lifeCounterChanged"),
    eat("channel_pr_consumer1_animal"), eat("channel_pr_consumer2_animal"),
    eat("channel_pr_consumer3_animal"),
  },

  -- The buttons, the score and the countdown, laid out like the map's texts.
  texts = {
    { name = "channel_mapna", image = { image = "button_return.png", x = 60, y = 657 } },
    { name = "channel_mapmo", image = { image = "button_return_over.png", x = 60, y = 657 } },
    { name = "channel_helpna", image = { image = "button_help.png", x = 914, y = 657 } },
    { name = "channel_helpmo", image = { image = "button_help_over.png", x = 914, y = 657 } },
    { name = "channel_pr_staricon", image = { image = "icon_star.png", x = 820, y = 160 } },
    { name = "channel_score", text = { x = 866, y = 160, width = 140, height = 44, font_size = 19,
                                       align = 4 } },
    { name = "channel_mistakes", text = { x = 866, y = 220, width = 140, height = 44,
                                          font_size = 19, align = 4 } },
    { name = "channel_countdown", text = { x = 412, y = 254, width = 200, height = 200,
                                           font_size = 150 } },
  },
  texts_animations = {
    -- One event key a second: the countdown shows 3, 2, 1, 0.
    { name = "channel_countdown", type = "helper", animation_name = "channel_countdown",
      animation_duration = 1000, one_shot = true, paused = true,
      { time = 0 }, { time = 1000, name = "tick" } },
    pulse("channel_pr_staricon", "starCounterChanged"),
  },

  channel_config = {
    Connections = {
      { item = "channel_rg_way1", left = "channel_rg_way4", right = "channel_rg_producer" },
      { item = "channel_rg_way2", left = "channel_rg_way6", right = "channel_rg_producer" },
      { item = "channel_rg_way3", left = "channel_rg_way5", right = "channel_rg_producer" },
      { item = "channel_rg_way4", left = "channel_rg_way6", right = "channel_rg_producer" },
      { item = "channel_rg_way5", left = "channel_rg_way6", right = "channel_rg_producer" },
      { item = "channel_rg_way6", left = "channel_rg_way13", right = "channel_rg_producer" },
      { item = "channel_rg_way7", left = "channel_rg_way9", right = "channel_rg_producer" },
      { item = "channel_rg_way9", left = "channel_rg_consumer1", right = "channel_rg_producer" },
      { item = "channel_rg_way11", left = "channel_rg_way12", right = "channel_rg_producer" },
      { item = "channel_rg_way12", left = "channel_rg_consumer2", right = "channel_rg_producer" },
      { item = "channel_rg_way13", left = "channel_rg_way14", right = "channel_rg_producer" },
      { item = "channel_rg_way14", left = "channel_rg_producer", right = "channel_rg_producer" },
      { item = "channel_rg_way15", left = "channel_rg_consumer3", right = "channel_rg_producer" },
    },
    Joints = {
      -- C: the penguin, or turned, the monkey.
      { visual_item_set = "channel_pr_turntable1", animation = "",
        normal_map = { { item = "channel_rg_way7", left = "channel_rg_way9" } },
        rotated_map = { { item = "channel_rg_way7", left = "channel_rg_way11" } } },
      -- B: on to F, or turned, on to C.
      { visual_item_set = "channel_pr_turntable2", animation = "",
        normal_map = { { item = "channel_rg_way6", left = "channel_rg_way13" } },
        rotated_map = { { item = "channel_rg_way6", left = "channel_rg_way7" } } },
      -- F: back to the car, or turned, the lion.
      { visual_item_set = "channel_pr_turntable3", animation = "",
        normal_map = { { item = "channel_rg_way13", left = "channel_rg_way14" } },
        rotated_map = { { item = "channel_rg_way13", left = "channel_rg_way15" } } },
    },
    -- The more cans fed, the sooner the next car and the faster the cans.
    SpeedMap = {
      { StarTrigger = 2, FoodSpeed = 10, CarDelay = 6000 },
      { StarTrigger = 5, FoodSpeed = 9, CarDelay = 5000 },
      { StarTrigger = 9, FoodSpeed = 8, CarDelay = 4500 },
      { StarTrigger = 999, FoodSpeed = 7, CarDelay = 4000 },
    },
  },

  sound = {
    action_sounds = {
      counter_beep = { "sounds/channel/counter_beep.wav" },
      car_approach = { "sounds/channel/car_engine.wav" },
      car_stop = { "sounds/channel/car_stop.wav" },
      feeding = { "sounds/channel/feeding.wav" },
      feeding_wrong = { "sounds/channel/feeding_wrong.wav" },
      turntable_spin = { "sounds/channel/turntable_spin.wav" },
      turntable_locked = { "sounds/channel/turntable_locked.wav" },
    },
  },
}
