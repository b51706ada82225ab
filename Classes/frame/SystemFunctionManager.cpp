/*
 * Forwards two requests to an installed host object and logs a failure when there is none. The
 * manager is created on demand and can be destroyed and created again.
 */
#include "frame/SystemFunctionManager.h"

#include "base/Log.h"

namespace {

// Host bridge lines keep the tag the phone build logs them under.
const char* const kTag = "from jni";

// Returns a reference to the pointer, so getInstance() and destroy() change the same slot.
SystemFunctionManager*& instanceSlot() {
    static SystemFunctionManager* instance = nullptr;
    return instance;
}

void logFailure(const char* call) {
    engine::logWithTag(engine::LogLevel::Error, kTag, "SystemFunctionManager::%s() failed!", call);
}

}  // namespace

SystemFunctionManager* SystemFunctionManager::getInstance() {
    SystemFunctionManager*& instance = instanceSlot();
    if (!instance) instance = new SystemFunctionManager();
    return instance;
}

void SystemFunctionManager::destroy() {
    SystemFunctionManager*& instance = instanceSlot();
    delete instance;
    // Without this reset getInstance() would hand out the deleted object. Pointers fetched before
    // destroy() are invalid afterwards.
    instance = nullptr;
}

void SystemFunctionManager::showMoreGame() {
    if (!host) {
        logFailure("showMoreGame");
        return;
    }
    host->showMoreGame();
}

void SystemFunctionManager::doNewsBlast() {
    if (!host) {
        logFailure("doNewsBlast");
        return;
    }
    engine::logWithTag(engine::LogLevel::Error, kTag, "SystemFunctionManager::doNewsBlast");
    host->doNewsBlast();
}
