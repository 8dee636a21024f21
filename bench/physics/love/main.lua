-- The physics benchmark's two scenes (physics_bench.cpp) with love.physics: a many-island scene
-- (400 separate stacks of 3 boxes on one ground) and a 20-row pyramid, gravity (0, 10), sleeping
-- off, continuous collision on (the library's default), 600 World:update steps of 1/60 s with
-- 10 velocity and 10 position iterations. One metre is one unit, as in the C++ scenes.
-- Argument: ROUNDS (default 5). Prints, per scene, the milliseconds per step of each round and
-- one line "result SCENE love=MEDIAN".
local steps, dt = 600, 1 / 60

local function box(world, kind, x, y, hx, hy)
  local body = love.physics.newBody(world, x, y, kind)
  love.physics.newFixture(body, love.physics.newRectangleShape(2 * hx, 2 * hy), 1)
end

local scenes = {
  {"stacks", function(world)
    box(world, "static", 0, 1, 600, 1)
    for s = 0, 399 do
      for row = 0, 2 do box(world, "dynamic", -500 + s * 2.5, -0.5 - row * 1.02, 0.5, 0.5) end
    end
  end},
  {"pyramid", function(world)
    box(world, "static", 0, 1, 60, 1)
    for row = 0, 19 do
      for i = 0, 19 - row do box(world, "dynamic", (i - (20 - row) / 2) * 1.05, -0.5 - row, 0.5, 0.5) end
    end
  end},
}

local function timeScene(build)
  local world = love.physics.newWorld(0, 10, false)
  build(world)
  local now = love.timer.getTime
  local start = now()
  for _ = 1, steps do world:update(dt, 10, 10) end
  local ms = (now() - start) * 1000 / steps
  world:destroy()
  return ms
end

function love.run()
  love.physics.setMeter(1)
  local args = love.arg.parseGameArguments(arg)
  local rounds = tonumber(args[1]) or 5
  for _, scene in ipairs(scenes) do
    local times = {}
    for r = 1, rounds do
      times[r] = timeScene(scene[2])
      print(string.format("%s round %d: %.4f ms/step", scene[1], r, times[r]))
    end
    table.sort(times)
    local median = rounds % 2 == 1 and times[(rounds + 1) / 2] or (times[rounds / 2] + times[rounds / 2 + 1]) / 2
    print(string.format("result %s love=%.4f", scene[1], median))
  end
  return function() return 0 end
end
