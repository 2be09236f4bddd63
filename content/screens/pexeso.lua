-- The memory game (minigame 11): six pairs of animal cards on two rows, each card a little
-- moved and tilted. The pictures are the collection list's items: items 2k - 1 and 2k of
-- list_items show one animal. The cards' backs, faces and shadows are clones of the three
-- template sets; the game places every card itself.
dofile("scripts/scene_common.lua")

local animals = { "giraffe", "zebra", "penguin", "flamingo", "fish", "parrot" }

local scene_items = {
  { name = "pexeso_background", image = { image = "background.png", x = 0, y = 69 } },
  { name = "pexeso_cardfront", image = { image = "card_back.png" } },
  { name = "pexeso_cardmask", image = { image = "card_face.png" } },
  { name = "pexeso_cardshadow", image = { image = "card_shadow.png" } },
}
local list_items = {}
for _, animal in ipairs(animals) do
  for copy = 1, 2 do
    local set = "pexeso_li_" .. animal .. copy
    scene_items[#scene_items + 1] = { name = set, image = { image = animal .. ".png" } }
    list_items[#list_items + 1] = { item_set = set }
  end
end

return scene_style {
  type = "Pexeso",
  screen_name = "pexeso",
  screen_id = 11,
  screen_directory = "scenes/pexeso/",
  -- A minigame has no gameplay group of its own; the list is enabled as adventure items.
  groups = {},
  adventure_items = {},

  pexeso_config = {
    card_front = "pexeso_cardfront", card_mask = "pexeso_cardmask",
    card_shadow = "pexeso_cardshadow",
    card_couples = 6,
    -- Six columns of cards 130 px apart on two rows 250 px apart, each card moved by up to
    -- 8 px and tilted by up to 6 degrees.
    couples = { startx = 187, starty = 220, endx = 837, endy = 470, rows = 2,
                rota = -6, rotb = 6, xa = -8, xb = 8, ya = -8, yb = 8 },
    mission_hint = "pexeso_mission_hint",
  },

  scene_items = scene_items,
  list_items = list_items,
}
