#include "HostServices.h"

#include <filesystem>
#include <system_error>

#include "base/Log.h"

namespace frostcup {

using engine::LogLevel;
using engine::logWithTag;

namespace {
const char* const kTag = "host";
}

HostServices* HostServices::getInstance() {
    static HostServices instance;
    return &instance;
}

void HostServices::sendEmailAndFilePic(const std::string& subject, const std::string& body,
                                       const std::string& filePath) {
    std::error_code ec;
    const bool exists = std::filesystem::is_regular_file(filePath, ec);
    logWithTag(LogLevel::Info, kTag, "e-mail not opened (a grown-up sends it): subject \"%s\", picture %s%s",
               subject.c_str(), filePath.c_str(), exists ? "" : " (missing)");
    (void)body;
}

void HostServices::sendEmail(const std::string& subject, const std::string& body) {
    logWithTag(LogLevel::Info, kTag, "e-mail not opened (a grown-up sends it): subject \"%s\"", subject.c_str());
    (void)body;
}

void HostServices::showMoreGame() {
    logWithTag(LogLevel::Info, kTag, "more-games page not opened: pages open only with a grown-up");
}

void HostServices::doNewsBlast() { logWithTag(LogLevel::Info, kTag, "news pop-up: nothing to show on the desktop"); }

void HostServices::popAlertDialog(const std::string& message) {
    logWithTag(LogLevel::Info, kTag, "alert: %s", message.c_str());
}

void HostServices::makeToast(const std::string& message) {
    logWithTag(LogLevel::Info, kTag, "toast: %s", message.c_str());
}

void HostServices::rating() {
    logWithTag(LogLevel::Info, kTag, "rating page not opened: pages open only with a grown-up");
}

void HostServices::contactUs() {
    logWithTag(LogLevel::Info, kTag, "contact page not opened: pages open only with a grown-up");
}

void HostServices::go2MarketDetail(const std::string& id) {
    logWithTag(LogLevel::Info, kTag, "store page for %s not opened: pages open only with a grown-up", id.c_str());
}

void HostServices::refreshDCIM(const std::string& path) {
    logWithTag(LogLevel::Info, kTag, "picture saved: %s", path.c_str());
}

}  // namespace frostcup
