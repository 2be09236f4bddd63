-- Run twice on one preferences folder: the first run creates two profiles and leaves
-- progress in the first through the script functions; the second run reports what it finds.
local function log(...)
  WriteDbg("e2e: " .. string.format(...))
end

if get_user_count() == 0 then
  log("first run")
  create_user("Tester")
  InitializeGameState()
  SelectVisitId(3)
  SelectReward(15)
  SelectPausal(4)
  SetScriptBlock(20)
  set_volume(1, 0.3)
  set_mute(true)
  -- A new profile: the game state saves the first profile's progress and starts afresh.
  create_user("Second")
  log("new profile: current=%d screen='%s' reward=%d", get_current_user(), SelectedScreen(),
      SelectedReward())
  SelectReward(99)
  -- Back to the first profile: the second one's progress is saved, the first one's loaded.
  set_current_user(0)
  log("back: current=%d screen='%s' reward=%d", get_current_user(), SelectedScreen(),
      SelectedReward())
else
  log("second run: users=%d current=%d name=%s", get_user_count(), get_current_user(),
      get_current_user_name())
  InitializeGameState()
  log("progress: screen='%s' visit=%d reward=%d pausal=%d", SelectedScreen(), SelectedVisitId(),
      SelectedReward(), SelectedPausal())
  log("sound: volume1=%.3f mute=%s", get_volume(1), tostring(get_mute()))
  set_current_user(1)
  log("other: name=%s reward=%d", get_current_user_name(), SelectedReward())
end
PostMessage( CreateNamedMessage( kQuitNow, "Quit" ) )
