-- (b) 5,000,000 calls of a two-argument function returning the sum of its arguments.
local t0 = os.clock()
local function add(a, b) return a + b end
local s = 0
for i = 0, 4999999 do s = s + add(i, 1) end
assert(s == 12500002500000)
print(string.format("%.6f", os.clock() - t0))
