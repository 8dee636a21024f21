-- Physics only: no window, no graphics, no sound, so the benchmark needs no display.
function love.conf(t)
  t.identity = "zyr-physics-bench"
  t.window = false
  for _, name in ipairs({"window", "graphics", "audio", "sound", "image", "font", "joystick", "touch", "video",
                         "mouse", "keyboard"}) do
    t.modules[name] = false
  end
  t.modules.physics = true
  t.modules.timer = true
end
