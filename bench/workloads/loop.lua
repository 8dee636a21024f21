-- (a) a counted loop adding 3 to a variable, 50,000,000 times (locals: Lua's fastest form).
local t0 = os.clock()
local x = 0
for i = 1, 50000000 do x = x + 3 end
assert(x == 150000000)
print(string.format("%.6f", os.clock() - t0))
