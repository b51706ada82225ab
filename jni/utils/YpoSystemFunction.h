#pragma once
// What scenes ask of the host program. Made on the stack for one call and
// dropped; it holds nothing and forwards to SystemFunctionManager, so the
// game never knows whether the Java host or a native one answers.
//     YpoSystemFunction().showMoreGame();
#include <functional>
#include <string>

namespace engine {
class Image;
}

// Kind of news pop-up; the game asks for the first and the host ignores it.
enum NewsBlastMode {
    NewsBlastModeDefault = 0,
};

class YpoSystemFunction {
public:
    virtual ~YpoSystemFunction() = default;

    virtual void sendEmail(const std::string& subject, const std::string& body);
    virtual void popAlertDialog(const std::string& message);
    // True when the host cannot tell (no host).
    virtual bool checkNetworkAvailable();
    virtual bool isTablet();
    // Writes `image` as a PNG named `fileName` (a bare file name) into the
    // host's storage directory and tells the host a picture arrived; the
    // completion, when set, hears whether the file was written.
    virtual void saveToAlbum(engine::Image* image, std::function<void(bool)> completion, const std::string& fileName);
    // The host's more-games page over the game.
    virtual void showMoreGame();
    // Nothing to show: the game has no privacy page of its own.
    virtual void showPrivacy();
    // The host's news pop-up.
    virtual void showNewsBlast(NewsBlastMode mode);
    virtual void endSession();
    virtual void makeToast(const std::string& message);
    virtual void refreshDCIM(const std::string& path);
    virtual void rating();
    virtual void go2MarketDetail(const std::string& id);
    virtual void contactUs();
    virtual void sendEmailAndAssetPic(const std::string& subject, const std::string& body,
                                      const std::string& assetName);
    // Opens the host's e-mail composer with the picture at `filePath`
    // attached; returns at once.
    virtual void sendEmailAndFilePic(const std::string& subject, const std::string& body, const std::string& filePath);
    // 0 when no host answers.
    virtual float densityScale();
    virtual void rateUs();

    // The host's external storage directory, "" when there is none.
    std::string getSDCardPath();
};
