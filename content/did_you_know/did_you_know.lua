-- The did-you-know message at the end of an animal scene: the scene passes no text, so the
-- fact is the selected screen's ("did_you_know_<screen>").
local text1, text2 = ...
WriteDbg("dialog did_you_know: " .. tostring(text1))
local screen = SelectedScreen() or ""
return dofile("scripts/umw_message.lua")("did_you_know", "did_you_know_" .. screen)
