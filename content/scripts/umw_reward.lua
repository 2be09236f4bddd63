-- The scene's message window for the intro of a visit and the rewards at its end: the
-- scene passes a text key as the first text ("<screen>_umw_<id>", ...).
local text1, text2 = ...
WriteDbg("dialog umw_reward: " .. tostring(text1))
return dofile("scripts/umw_message.lua")("umw_reward", text1)
