#include "frame/YpoSystemFunction.h"

#include "base/Log.h"
#include "frame/SystemFunctionManager.h"

void YpoSystemFunction::showMoreGame() { SystemFunctionManager::getInstance()->showMoreGame(); }

void YpoSystemFunction::showNewsBlast(NewsBlastMode) {
    // The host decides what its pop-up shows; the mode is not passed on.
    engine::logWithTag(engine::LogLevel::Error, "from jni",
                       "virtual void YpoSystemFunction::showNewsBlast(NewsBlastMode)");
    SystemFunctionManager::getInstance()->doNewsBlast();
}
