#pragma once
// The game's entry object. A game derives from it and overrides the three
// lifecycle hooks; the host creates the one instance and calls run() (window)
// or drives frames itself (headless).
namespace engine {

class Application {
public:
    Application();
    virtual ~Application();
    static Application* getInstance();

    // Returns true when the game is ready to run.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    // Runs the frame loop on the director's view until the game ends or the
    // window closes; returns the process exit code.
    int run();

    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return _animationInterval; }

private:
    double _animationInterval = 1.0 / 60;
};

}  // namespace engine
