-- The card test's messages ("card_test_automatic_solve_rejected" when the stars do not
-- pay for the automatic solution): the card test passes a text key as the first text.
local text1, text2 = ...
return dofile("scripts/umw_message.lua")("umw_cardtest", text1)
