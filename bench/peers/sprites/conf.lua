-- Window and modules for the sprite throughput peer (see main.lua).
function love.conf(t)
    t.identity = "frostcup-bench"
    t.window.title = "sprites"
    t.window.width = 640
    t.window.height = 960
    t.window.vsync = 0
    t.window.depth = 24
    t.window.stencil = 8
    t.modules.audio = false
    t.modules.sound = false
    t.modules.joystick = false
    t.modules.physics = false
end
