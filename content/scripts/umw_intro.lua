-- The scene's message window for its first-visit explanation ("basic_scene_info") and the
-- developer's notes ("cheatz"): the scene passes a text key as the first text.
local text1, text2 = ...
WriteDbg("dialog umw_intro: " .. tostring(text1))
return dofile("scripts/umw_message.lua")("umw_intro", text1)
