-- A hello-world window of the game's size, every default module on.
function love.conf(t)
    t.identity = "frostcup-bench"
    t.window.title = "startup"
    t.window.width = 640
    t.window.height = 960
end
