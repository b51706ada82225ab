#pragma once
// The game's door to what only the host program can do (here: the news
// pop-up and the more-games page). The host installs its implementation at
// start-up; until it has, or after it withdrew it, every call logs
// "SystemFunctionManager::<call>() failed!" and does nothing, so the game
// plays on with no host at all.
//
// The players are children: a host must not open a page on its own. The
// desktop's host only logs the requests (see desktop/HostServices).

// What a host offers. Implementations return at once; whatever they show
// is the host's business.
class SystemFunctionHost {
public:
    virtual ~SystemFunctionHost() = default;
    virtual void showMoreGame() = 0;
    virtual void doNewsBlast() = 0;
};

class SystemFunctionManager {
public:
    // Created on first use; lives until destroy().
    static SystemFunctionManager* getInstance();
    // Deletes the instance; the next getInstance() has no host.
    static void destroy();

    // The host's implementation (not owned; null withdraws it). It must
    // outlive its installation.
    void setHost(SystemFunctionHost* host) { this->host = host; }
    SystemFunctionHost* getHost() const { return host; }

    void showMoreGame();
    void doNewsBlast();

private:
    SystemFunctionManager() = default;
    SystemFunctionHost* host = nullptr;
};
