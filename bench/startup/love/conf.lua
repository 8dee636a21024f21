-- A minimal game with the demo's window: 1024x768, titled, no vertical sync.
function love.conf(t)
  t.window.title = "startup"
  t.window.width = 1024
  t.window.height = 768
  t.window.vsync = 0
end
