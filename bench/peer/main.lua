-- Draws a scene list and prints each frame's time, for the peer comparison with the Verdalo
-- engine:  love bench/peer SCENE_FILE [WARMUP]
--
-- The scene list is plain text, one sprite a line, in draw order:
--   sprite X Y SCALE ROTATION MIRRORED ANCHOR_X ANCHOR_Y PATH
-- X, Y: the anchor's place in window pixels, origin top left, y down; ROTATION in degrees,
-- clockwise; MIRRORED 0 or 1 (flipped horizontally in place); ANCHOR_X, ANCHOR_Y: fractions of
-- the picture, origin top left. Lines starting with "#" and the "window W H" line are skipped.
--
-- Output, one value a line: "renderer ...", "sprites N", "draw_calls N", "ready" once the
-- WARMUP frames (default 30) are drawn, then "frame_ms T" for every requested frame. A frame is:
-- clear, draw every sprite, present, then a one-pixel read-back of a tiny canvas, which waits
-- until the GL has finished everything queued before it.

local sprites = {}

local function readFile(path)
    local file = io.open(path, "rb")
    if not file then return nil end
    local bytes = file:read("*a")
    file:close()
    return bytes
end

-- Pictures are read with plain io: they live outside the game folder, where love.filesystem
-- does not look.
local images = {}
local function imageAt(path)
    if images[path] == nil then
        local bytes = readFile(path)
        if not bytes then error("cannot read " .. path) end
        images[path] = love.graphics.newImage(love.filesystem.newFileData(bytes, path))
    end
    return images[path]
end

local function loadScene(file)
    for line in io.lines(file) do
        local x, y, scale, rotation, mirrored, ax, ay, path =
            line:match("^sprite%s+(%S+)%s+(%S+)%s+(%S+)%s+(%S+)%s+(%S+)%s+(%S+)%s+(%S+)%s+(.+)$")
        if x then
            local image = imageAt(path)
            local w, h = image:getDimensions()
            local flip = mirrored == "1"
            scale = tonumber(scale)
            ax, ay = tonumber(ax), tonumber(ay)
            sprites[#sprites + 1] = {
                image = image,
                x = tonumber(x), y = tonumber(y),
                r = math.rad(tonumber(rotation)),
                sx = flip and -scale or scale, sy = scale,
                -- Flipped in place: the picture's mirrored anchor lands on the anchor's spot.
                ox = (flip and (1 - ax) or ax) * w, oy = ay * h,
            }
        end
    end
end

local function drawScene()
    love.graphics.origin()
    love.graphics.clear(0, 0, 0, 1)
    for i = 1, #sprites do
        local s = sprites[i]
        love.graphics.draw(s.image, s.x, s.y, s.r, s.sx, s.sy, s.ox, s.oy)
    end
end

local probe
local function waitForGL()
    love.graphics.setCanvas(probe)
    love.graphics.clear(0, 0, 0, 0)
    love.graphics.setCanvas()
    probe:newImageData(1, 1, 0, 0, 1, 1)
end

local function frame()
    love.event.pump()
    drawScene()
    local stats = love.graphics.getStats()
    love.graphics.present()
    waitForGL()
    return stats.drawcalls
end

-- Frames are drawn on request, so that the benchmark can take turns with the engine it compares:
-- each "frames N" line on stdin draws N frames and ends with a "done" line; end of input quits.
local function serveRequests()
    for line in io.lines() do
        local count = tonumber(line:match("^frames%s+(%d+)$"))
        if count then
            for _ = 1, count do
                local start = love.timer.getTime()
                frame()
                print(string.format("frame_ms %.4f", (love.timer.getTime() - start) * 1000))
            end
            print("done")
            io.stdout:flush()
        end
    end
end

function love.run()
    local args = love.arg.parseGameArguments(arg)
    local sceneFile, warmup = args[1], tonumber(args[2] or "30")
    if not sceneFile then
        io.stderr:write("usage: love bench/peer SCENE_FILE [WARMUP]\n")
        return function() return 2 end
    end
    return function()
        loadScene(sceneFile)
        probe = love.graphics.newCanvas(1, 1)
        print("renderer " .. table.concat({love.graphics.getRendererInfo()}, " / "))
        print("sprites " .. #sprites)
        local drawCalls = 0
        for _ = 1, warmup do drawCalls = frame() end
        print("draw_calls " .. drawCalls)
        print("ready")
        io.stdout:flush()
        serveRequests()
        return 0
    end
end
