package com.common.android.jni;

// A host from before the news pop-up: every method but newsBlast.
public class OldRinSystemFunction {
    public OldRinSystemFunction() {
        nativeInit();
    }

    public native void nativeInit();

    public void sendMailByIntent(String subject, String body) {}
    public void popAlertDialog(String message) {}
    public void makeToast(String message) {}
    public void showMoreGame() {}
    public void go2MarketDetail(String id) {}
    public void rating() {}
    public void contactUs() {}
    public void sendEmailAndAssetPic(String subject, String body, String asset) {}
    public void sendEmailAndFilePic(String subject, String body, String path) { RinSystemFunction.record("old"); }
    public String getSdCardPath() { return "/old"; }
    public boolean checkNetworkAvailable() { return true; }
    public boolean isTabletAvailable() { return false; }
    public float densityScale() { return 1.0f; }
    public void endSession() {}
    public void refreshDCIM(String path) {}
}
