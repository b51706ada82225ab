-- Sprite throughput of the peer engine, the same scene as bench_sprite_throughput:
-- N rotated 64x64 alpha sprites of one texture on a 640x960 frame, drawn
-- for a number of frames after a warm-up. Prints one line:
--   peer sprites=N frames=F wall_ms=... main_cpu_ms=... cpu_ms=... draw_calls=...
-- (per frame; main_cpu_ms is this thread's CPU time, cpu_ms the whole
-- process's, rasteriser threads included). Arguments: N FRAMES [SIZE]
-- where SIZE is the sprite's side on screen in pixels (64 by default).

local function processCpuSeconds()
    -- utime and stime of every thread of the process, in clock ticks of 1/100 s.
    local f = io.open("/proc/self/stat", "r")
    if not f then return 0 end
    local line = f:read("*l")
    f:close()
    local rest = line:match("%) (.*)")
    local fields = {}
    for v in rest:gmatch("%S+") do fields[#fields + 1] = v end
    return (tonumber(fields[12]) + tonumber(fields[13])) / 100
end

local function threadCpuSeconds()
    -- schedstat: nanoseconds this thread ran on a CPU.
    local f = io.open("/proc/thread-self/schedstat", "r")
    if not f then return os.clock() end
    local ns = f:read("*n")
    f:close()
    return ns / 1e9
end

function love.run()
    local args = love.arg.parseGameArguments(arg)
    local n = tonumber(args[1]) or 2000
    local frames = tonumber(args[2]) or 300
    local side = tonumber(args[3]) or 64
    local w, h = love.graphics.getDimensions()

    local data = love.image.newImageData(64, 64)
    data:mapPixel(function(x, y)
        local dx, dy = (x - 31.5) / 32, (y - 31.5) / 32
        local a = math.max(0, 1 - (dx * dx + dy * dy))
        return x / 63, y / 63, 0.6, a
    end)
    local image = love.graphics.newImage(data)
    local scale = side / 64

    local xs, ys = {}, {}
    for i = 1, n do
        xs[i] = ((i - 1) * 37) % w
        ys[i] = ((i - 1) * 53) % h
    end

    local calls = 0
    local function frame(f)
        love.event.pump()
        love.graphics.clear(0.1, 0.2, 0.3, 1)
        for i = 1, n do
            love.graphics.draw(image, xs[i], ys[i], ((f + i) % 360) * math.pi / 180, scale, scale, 32, 32)
        end
        calls = love.graphics.getStats().drawcalls
        love.graphics.present()
    end

    for f = 1, 30 do frame(f) end
    local t0, c0, p0 = love.timer.getTime(), threadCpuSeconds(), processCpuSeconds()
    for f = 1, frames do frame(f) end
    local t1, c1, p1 = love.timer.getTime(), threadCpuSeconds(), processCpuSeconds()
    print(string.format("peer sprites=%d frames=%d wall_ms=%.4f main_cpu_ms=%.4f cpu_ms=%.4f draw_calls=%d", n,
        frames, (t1 - t0) * 1000 / frames, (c1 - c0) * 1000 / frames, (p1 - p0) * 1000 / frames, calls))
    io.stdout:flush()
    return function() return 0 end
end
