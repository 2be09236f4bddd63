-- The gameplay icons (see map_menu/gameplay_icons.lua); pictures in icons/images/.
return {
  { name = "icons_pr_iconfind", image = { image = "find.png" } },
  { name = "icons_pr_iconanimals", image = { image = "animals.png" } },
  { name = "icons_pr_iconimproper", image = { image = "improper.png" } },
  { name = "icons_pr_iconcamera", image = { image = "camera.png" } },
  { name = "icons_pr_iconfeed", image = { image = "feed.png" } },
  { name = "icons_pr_iconother", image = { image = "other.png" } },
  { name = "icons_pr_iconminigamepexeso", image = { image = "other.png" } },
  { name = "icons_pr_iconminigamerecanimal", image = { image = "other.png" } },
  { name = "icons_pr_iconminigamethirdminigame", image = { image = "other.png" } },
}
