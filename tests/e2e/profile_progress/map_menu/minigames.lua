return {
  { name = "pexeso", index = 1, display_name = "minigame_pexeso" },
}
