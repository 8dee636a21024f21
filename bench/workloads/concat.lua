-- (c) 1,000,000 times: a variable becomes two short constants and a number as text, joined.
local t0 = os.clock()
local v
for i = 0, 999999 do v = "ab" .. "cd" .. tostring(i) end
assert(v == "abcd999999")
print(string.format("%.6f", os.clock() - t0))
