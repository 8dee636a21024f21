-- Draws one frame and quits once it has been shown: the update after the first present.
local shown = false
function love.update()
  if shown then love.event.quit() end
end
function love.draw()
  love.graphics.clear(0.1, 0.2, 0.4)
  love.graphics.rectangle("fill", 100, 100, 200, 150)
  shown = true
end
