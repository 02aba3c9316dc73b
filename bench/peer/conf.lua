-- The peer drawer's window: the benchmark's 1024 x 768, no vsync, no multisampling, and only the
-- modules drawing needs.
function love.conf(t)
    t.identity = "verdalo-peer-bench"
    t.window.title = "Verdalo peer bench"
    t.window.width = 1024
    t.window.height = 768
    t.window.vsync = 0
    t.window.msaa = 0
    t.window.highdpi = false
    t.modules.audio = false
    t.modules.sound = false
    t.modules.joystick = false
    t.modules.physics = false
    t.modules.touch = false
    t.modules.video = false
end
