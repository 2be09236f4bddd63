-- The logical font names the content uses, and the family and size each stands for.
-- Families are resolved by the framework: a file in fonts/ first, then the system's fonts.
local fonts = {
  default = { family = "DejaVu Sans", size = 20 },
  title = { family = "DejaVu Sans", size = 48 },
  hud = { family = "DejaVu Sans Condensed", size = 18 },
  tooltip = { family = "DejaVu Sans", size = 16 },
  balloon = { family = "DejaVu Sans", size = 18 },
  -- the map: the hover texts of the locations and the tip bubble
  target_location = { family = "DejaVu Sans:bold", size = 16 },
  tipwindow_content = { family = "DejaVu Sans", size = 16 },
  hud_entry = { family = "DejaVu Sans Condensed", size = 17 },
  -- the card test: the texts of its entry screens' buttons, measured to place the stars
  cardtest_menu_buttons = { family = "DejaVu Sans:bold", size = 20 },
}

local function lookup(name)
  return fonts[name] or fonts.default
end

function GetFontFamily(name)
  return lookup(name).family
end

function GetFontSize(name)
  return lookup(name).size
end
