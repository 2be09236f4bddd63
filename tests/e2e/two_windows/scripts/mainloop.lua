-- Opens two screens one after the other, waits until each is closed, then quits.
local function screen(name, colour)
  return {
    type = "TWindow", name = name .. "_screen", modal_name = name,
    x = 0, y = 0, w = 1024, h = 768,
    children = {
      { type = "TButton", name = "close_" .. name, x = 100, y = 100, w = 200, h = 48,
        command = "PopModal('" .. name .. "')" },
    },
  }
end

WriteDbg("mainloop: opening first")
DoModal(screen("first"))
WriteDbg("mainloop: first closed, opening second")
DoModal(screen("second"))
WriteDbg("mainloop: second closed, quitting")
PostMessage( CreateNamedMessage( kQuitNow, "Quit" ) )
