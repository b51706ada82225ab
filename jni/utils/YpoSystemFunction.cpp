/*
 * Passes scene requests on to the SystemFunctionManager singleton and returns its answers
 * unchanged. Only saveToAlbum adds work of its own: it asks the manager for the storage directory,
 * writes the image there, announces the new file through the manager and reports the outcome to
 * its callback. No state is kept between calls.
 */
#include "utils/YpoSystemFunction.h"

#include "platform/Image.h"
#include "utils/JniLog.h"
#include "utils/SystemFunctionManager.h"

namespace {
// Looked up on every call, so a manager recreated after destroy() is picked up instead of a stale
// pointer.
SystemFunctionManager* manager() { return SystemFunctionManager::getInstance(); }
}  // namespace

void YpoSystemFunction::sendEmail(const std::string& subject, const std::string& body) {
    manager()->sendEmail(subject, body);
}

void YpoSystemFunction::popAlertDialog(const std::string& message) { manager()->popAlertDialog(message); }

bool YpoSystemFunction::checkNetworkAvailable() { return manager()->checkNetworkAvailable(); }

bool YpoSystemFunction::isTablet() { return manager()->isTabletAvailable(); }

// Every path reaches the end: a null image, an unacceptable name, a missing storage directory or a
// failed write all log one line and report false. For example, "a/b.png" is refused because of the
// slash, while "drink.png" passes.
void YpoSystemFunction::saveToAlbum(engine::Image* image, std::function<void(bool)> completion,
                                    const std::string& fileName) {
    // A bare name only: a name must not steer the file out of the storage directory.
    const bool bareName =
        !fileName.empty() && fileName.find('/') == std::string::npos && fileName != "." && fileName != "..";
    // Empty when no host answers; without the check below, the path would become "/drink.png" at
    // the root of the file system.
    const std::string storage = getSDCardPath();
    bool saved = false;
    if (image && bareName && !storage.empty()) {
        const std::string path = storage + "/" + fileName;
        saved = image->saveToFile(path, true);
        // Announced only after a successful write, so the host is not sent to a file that does not
        // exist.
        if (saved) manager()->refreshDCIM(path);
    }
    if (!saved) JNI_LOGE("YpoSystemFunction::saveToAlbum(): %s not saved", fileName.c_str());
    // Runs before this method returns, on the caller's thread. An empty std::function would throw
    // if called, hence the test.
    if (completion) completion(saved);
}

void YpoSystemFunction::showMoreGame() { manager()->showMoreGame(); }

void YpoSystemFunction::showPrivacy() {}

void YpoSystemFunction::showNewsBlast(NewsBlastMode) {
    // The host decides what its pop-up shows; the mode is not passed on.
    JNI_LOGE("virtual void YpoSystemFunction::showNewsBlast(NewsBlastMode)");
    manager()->doNewsBlast();
}

void YpoSystemFunction::endSession() { manager()->endSession(); }

void YpoSystemFunction::makeToast(const std::string& message) { manager()->makeToast(message); }

void YpoSystemFunction::refreshDCIM(const std::string& path) { manager()->refreshDCIM(path); }

void YpoSystemFunction::rating() { manager()->rating(); }

void YpoSystemFunction::go2MarketDetail(const std::string& id) { manager()->go2MarketDetail(id); }

void YpoSystemFunction::contactUs() { manager()->contactUs(); }

void YpoSystemFunction::sendEmailAndAssetPic(const std::string& subject, const std::string& body,
                                             const std::string& assetName) {
    manager()->sendEmailAndAssetPic(subject, body, assetName);
}

void YpoSystemFunction::sendEmailAndFilePic(const std::string& subject, const std::string& body,
                                            const std::string& filePath) {
    manager()->sendEmailAndFilePic(subject, body, filePath);
}

float YpoSystemFunction::densityScale() { return manager()->densityScale(); }

void YpoSystemFunction::rateUs() { manager()->rateUs(); }

// Not virtual, so a subclass that overrides the requests cannot replace this lookup, which
// saveToAlbum also uses.
std::string YpoSystemFunction::getSDCardPath() { return manager()->getSdCardPath(); }
