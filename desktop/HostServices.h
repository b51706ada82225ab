#pragma once
// The desktop's host: the same services a phone's Java host offers the game
// (SystemFunctionHost), done the Linux way.
//
// - E-mail with a picture: the picture is first copied into the user's
//   pictures folder (`xdg-user-dir PICTURES`, else ~/Pictures) under
//   "Frostcup", with a name that never replaces an earlier one, so a child's
//   picture is never lost and a grown-up finds it there. Then `xdg-email`
//   opens the mail program with the copy attached: started from an argument
//   vector (no shell ever sees the texts), not waited for (a thread reaps it).
//   Without xdg-email the copy is kept and a line says where it is.
// - More games and the news pop-up only log: no ads and no links for children.
// - The storage directory is the one under the game's data directory.
#include <atomic>
#include <string>
#include <vector>

#include "utils/SystemFunctionHost.h"

namespace frostcup {

class HostServices : public SystemFunctionHost {
public:
    // The process-wide desktop host (created on first use).
    static HostServices* getInstance();

    void setStoragePath(const std::string& dir) { _storagePath = dir; }
    // What a phone reports as its external storage directory; "" before set.
    std::string getSdCardPath() override { return _storagePath; }

    void sendEmailAndFilePic(const std::string& subject, const std::string& body, const std::string& filePath) override;
    void sendEmail(const std::string& subject, const std::string& body) override;
    void sendEmailAndAssetPic(const std::string& subject, const std::string& body,
                              const std::string& assetName) override;
    void showMoreGame() override;
    void doNewsBlast() override;
    void popAlertDialog(const std::string& message) override;
    void makeToast(const std::string& message) override;
    void rating() override;
    void contactUs() override;
    void go2MarketDetail(const std::string& id) override;
    void endSession() override {}
    void refreshDCIM(const std::string& path) override;
    // A desktop is neither offline nor a tablet as far as the game cares.
    bool checkNetworkAvailable() override { return true; }
    bool isTabletAvailable() override { return false; }
    float densityScale() override { return 1.0f; }

    // Where kept pictures go: <pictures folder>/Frostcup.
    static std::string keptPicturesDir();
    // Copies `picture` into `dir` (created with its parents) as
    // "Frostcup-<date>-<time>.png", or "...-2.png" and on when that exists;
    // never replaces a file. The new path, or "" with a log line.
    static std::string keepPicture(const std::string& picture, const std::string& dir);
    // The argument vector that opens the mail program.
    static std::vector<std::string> mailCommand(const std::string& subject, const std::string& body,
                                                const std::string& attachment);
    // Mail programs started and not yet reaped.
    int runningMailPrograms() const { return _running.load(); }

private:
    HostServices() = default;
    // Starts the program without a shell and reaps it on a thread; false when it could not start.
    bool startMailProgram(const std::vector<std::string>& argv);

    std::string _storagePath;
    std::atomic<int> _running{0};
};

}  // namespace frostcup
