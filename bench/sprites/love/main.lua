-- The same scene as sprites.zasm: N sprites of one image, each moved and rotated every frame and
-- drawn with love.graphics.draw. Arguments: N FRAMES WARMUP OUTFILE IMAGE [SWITCH] (SWITCH above 0:
-- runs of that many sprites alternate between the image and a second copy of it). Writes one line:
--   sprites frames seconds draw_calls   (draw_calls: of the last frame)
local n, frames, warm, outfile, img, img2, switch
local fr, k, t0 = 0, 0, 0

function love.load(args)
  n, frames, warm = tonumber(args[1]), tonumber(args[2]), tonumber(args[3])
  outfile = args[4]
  local f = assert(io.open(args[5], "rb"))
  local bytes = f:read("*a")
  f:close()
  img = love.graphics.newImage(love.filesystem.newFileData(bytes, "sprite.png"))
  img2 = love.graphics.newImage(love.filesystem.newFileData(bytes, "sprite.png"))
  switch = tonumber(args[6] or "0")
  local name, version, vendor, device = love.graphics.getRendererInfo()
  print("renderer: " .. name .. " " .. version .. " / " .. vendor .. " / " .. device)
end

local function draw_scene()
  local w, h = img:getWidth() / 2, img:getHeight() / 2
  local draw, rad = love.graphics.draw, math.rad
  for i = 0, n - 1 do
    local x = (i * 37 + fr * 3) % 992 + 16
    local y = (i * 53 + fr * 2) % 736 + 16
    local a = (i * 7 + fr * 2) % 360
    local image = img
    if switch > 0 and math.floor(i / switch) % 2 == 1 then image = img2 end
    draw(image, x, y, rad(a), 1, 1, w, h)
  end
end

-- The default loop sleeps 1 ms each frame; this one does not, like the player at rate 0.
function love.run()
  love.load(love.arg.parseGameArguments(arg))
  love.timer.step()
  return function()
    love.event.pump()
    for name in love.event.poll() do
      if name == "quit" then return 0 end
    end
    if fr == warm then t0 = love.timer.getTime() end
    love.graphics.origin()
    love.graphics.clear(0, 0, 0)
    draw_scene()
    local calls = love.graphics.getStats().drawcalls
    love.graphics.present()
    fr = fr + 1
    if fr > warm then k = k + 1 end
    if fr >= warm and k == frames then
      local g = love.timer.getTime() - t0
      local f = assert(io.open(outfile, "w"))
      f:write(string.format("%d %d %.6f %d\n", n, frames, g, calls))
      f:close()
      return 0
    end
  end
end
