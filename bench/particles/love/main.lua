-- The same scene as particles.zasm with LOVE's particle systems: 10 systems of 10,000 particles
-- (500 per second living 20 s, buffer 10,000) from an 8x8 white image at scale 1, spread all round
-- at 4 to 8 pixels per second, one linear acceleration, two interpolated colours, filled by 400
-- updates of 0.05 s. Each frame updates every system by 1/60 s, draws them and presents, each
-- part timed. Arguments: FRAMES WARMUP OUTFILE. Writes one line:
--   particles frames seconds update_seconds draw_seconds present_seconds particles_alive
local frames, warm, outfile
local systems = {}

function love.load(args)
  frames, warm, outfile = tonumber(args[1]), tonumber(args[2]), args[3]
  -- The player's window: 1024x768, no vertical sync.
  love.window.setMode(1024, 768, {vsync = 0})
  love.window.setTitle("particles")
  local data = love.image.newImageData(8, 8)
  data:mapPixel(function() return 1, 1, 1, 1 end)
  local image = love.graphics.newImage(data)
  for k = 0, 9 do
    local ps = love.graphics.newParticleSystem(image, 10000)
    ps:setPosition((k % 5) * 204 + 102, math.floor(k / 5) * 384 + 192)
    ps:setEmissionRate(500)
    ps:setParticleLifetime(20)
    ps:setDirection(-math.pi / 2)
    ps:setSpread(2 * math.pi)
    ps:setSpeed(4, 8)
    ps:setEmissionArea("uniform", 20, 20)
    ps:setLinearAcceleration(0, 2, 0, 2)
    ps:setColors(1, 200 / 255, 50 / 255, 1, 50 / 255, 50 / 255, 1, 1)
    ps:setSizes(1)
    for _ = 1, 400 do ps:update(0.05) end
    systems[#systems + 1] = ps
  end
  local name, version, vendor, device = love.graphics.getRendererInfo()
  print("renderer: " .. name .. " " .. version .. " / " .. vendor .. " / " .. device)
  print("window: " .. love.graphics.getWidth() .. "x" .. love.graphics.getHeight())
end

function love.run()
  love.load(love.arg.parseGameArguments(arg))
  local now = love.timer.getTime
  local fr, t0, upd, drw, pre = 0, 0, 0, 0, 0
  return function()
    love.event.pump()
    for name in love.event.poll() do
      if name == "quit" then return 0 end
    end
    if fr == warm then t0, upd, drw, pre = now(), 0, 0, 0 end
    local ta = now()
    for _, ps in ipairs(systems) do ps:update(1 / 60) end
    local tb = now()
    upd = upd + tb - ta
    love.graphics.origin()
    love.graphics.clear(0, 0, 0)
    for _, ps in ipairs(systems) do love.graphics.draw(ps) end
    ta = now()
    drw = drw + ta - tb
    love.graphics.present()
    tb = now()
    pre = pre + tb - ta
    fr = fr + 1
    if fr == warm + frames then
      local alive = 0
      for _, ps in ipairs(systems) do alive = alive + ps:getCount() end
      local f = assert(io.open(outfile, "w"))
      f:write(string.format("100000 %d %.6f %.6f %.6f %.6f %d\n", frames, tb - t0, upd, drw, pre, alive))
      f:close()
      return 0
    end
  end
end
