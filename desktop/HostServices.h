#pragma once
// The desktop's side of the host services a phone's host activity offers:
// the e-mail composer with a picture, the more-games page, the news pop-up
// and the external storage directory. The players are children, so nothing
// here opens a mail program or a web page on its own: each request is written
// to the log (with the picture's path, so a parent can send it), and the
// storage directory is the one under the game's data directory.
#include <string>

namespace frostcup {

class HostServices {
public:
    // The process-wide desktop host (created on first use).
    static HostServices* getInstance();

    void setStoragePath(const std::string& dir) { _storagePath = dir; }
    // What a phone reports as its external storage directory; "" before set.
    const std::string& getSdCardPath() const { return _storagePath; }

    void sendEmailAndFilePic(const std::string& subject, const std::string& body, const std::string& filePath);
    void sendEmail(const std::string& subject, const std::string& body);
    void showMoreGame();
    void doNewsBlast();
    void popAlertDialog(const std::string& message);
    void makeToast(const std::string& message);
    void rating();
    void contactUs();
    void go2MarketDetail(const std::string& id);
    void refreshDCIM(const std::string& path);
    // A desktop is neither offline nor a tablet as far as the game cares.
    bool checkNetworkAvailable() const { return true; }
    bool isTabletAvailable() const { return false; }
    float densityScale() const { return 1.0f; }

private:
    HostServices() = default;
    std::string _storagePath;
};

}  // namespace frostcup
