-- The HUD icon of each gameplay mode: a scene shows the icon of its mode at (150, 730).
--   id    the gameplay mode
--   dir   the folder of the icons' item table (dir .. "scene_items.lua") and, under
--         dir .. "images/", their pictures
--   name  the set of that table that is the mode's icon
GamePlayIcons = {
  { id = 0, dir = "icons/", name = "icons_pr_iconimproper" },
  { id = 1, dir = "icons/", name = "icons_pr_iconfind" },
  { id = 2, dir = "icons/", name = "icons_pr_iconfind" },
  { id = 3, dir = "icons/", name = "icons_pr_iconanimals" },
  { id = 4, dir = "icons/", name = "icons_pr_iconcamera" },
  { id = 5, dir = "icons/", name = "icons_pr_iconfeed" },
  { id = 6, dir = "icons/", name = "icons_pr_iconanimals" },
  { id = 7, dir = "icons/", name = "icons_pr_iconfind" },
  { id = 8, dir = "icons/", name = "icons_pr_iconother" },
  { id = 9, dir = "icons/", name = "icons_pr_iconfind" },
}
