-- Start-up of the peer engine: the first frame of a hello world, then quit.
-- Prints "peer: first frame presented" once the frame is handed to the window.
function love.run()
    local font = love.graphics.getFont()
    return function()
        love.event.pump()
        love.graphics.clear(0.1, 0.2, 0.3, 1)
        love.graphics.print("Hello", font, 300, 480)
        love.graphics.present()
        print("peer: first frame presented")
        io.stdout:flush()
        return 0
    end
end
