#pragma once
// What a host program offers the game: an e-mail composer with a picture, a
// few pages and pop-ups, the external storage directory. On Android the Java
// host answers through JNI (SystemFunctionManager::init); elsewhere a native
// host installs an implementation with SystemFunctionManager::setHost. Every
// call returns at once; what a host shows is its own business. The defaults
// do nothing and answer neutral values.
#include <string>

class SystemFunctionHost {
public:
    virtual ~SystemFunctionHost() = default;

    virtual void sendEmail(const std::string& subject, const std::string& body) {}
    virtual void popAlertDialog(const std::string& message) {}
    virtual void makeToast(const std::string& message) {}
    virtual void showMoreGame() {}
    virtual void go2MarketDetail(const std::string& id) {}
    virtual void rating() {}
    virtual void contactUs() {}
    virtual void sendEmailAndAssetPic(const std::string& subject, const std::string& body,
                                      const std::string& assetName) {}
    virtual void sendEmailAndFilePic(const std::string& subject, const std::string& body, const std::string& filePath) {
    }
    // The external storage directory, "" when there is none.
    virtual std::string getSdCardPath() { return ""; }
    virtual bool checkNetworkAvailable() { return true; }
    virtual bool isTabletAvailable() { return false; }
    virtual float densityScale() { return 0.0f; }
    virtual void rateUs() { rating(); }
    virtual void doNewsBlast() {}
    virtual void endSession() {}
    // A picture was written at `path`; the host may show it in its gallery.
    virtual void refreshDCIM(const std::string& path) {}
};
