return {
  { screen = "elephants", visit_id = 1, description = "visit_elephants_1" },
  { screen = "giraffes", visit_id = 3, description = "visit_giraffes_1" },
}
