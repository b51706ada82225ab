package com.common.android.jni;

import java.util.ArrayList;
import java.util.List;

// Plays the host's system-function object: registers itself when made,
// withdraws when disposed, and records every call it receives as one line
// (the method name and its arguments, separated by '\t').
public class RinSystemFunction {
    private static final List<String> calls = new ArrayList<>();

    public String sdCardPath = "/storage/emulated/0";
    public boolean network = false;
    public boolean tablet = true;
    public float density = 2.5f;

    public RinSystemFunction() {
        nativeInit();
    }

    public void dispose() {
        nativeDestroy();
    }

    public native void nativeInit();

    public native void nativeDestroy();

    public static String takeCalls() {
        String all = String.join("\n", calls);
        calls.clear();
        return all;
    }

    static void record(String... parts) {
        calls.add(String.join("\t", parts));
    }

    public void sendMailByIntent(String subject, String body) { record("sendMailByIntent", subject, body); }
    public void popAlertDialog(String message) { record("popAlertDialog", message); }
    public void makeToast(String message) {
        record("makeToast", message);
        if (message.equals("throw")) throw new IllegalStateException("a host method that fails");
    }
    public void showMoreGame() { record("showMoreGame"); }
    public void go2MarketDetail(String id) { record("go2MarketDetail", id); }
    public void rating() { record("rating"); }
    public void contactUs() { record("contactUs"); }
    public void sendEmailAndAssetPic(String subject, String body, String asset) {
        record("sendEmailAndAssetPic", subject, body, asset);
    }
    public void sendEmailAndFilePic(String subject, String body, String path) {
        record("sendEmailAndFilePic", subject, body, path);
    }
    public String getSdCardPath() { record("getSdCardPath"); return sdCardPath; }
    public boolean checkNetworkAvailable() { record("checkNetworkAvailable"); return network; }
    public boolean isTabletAvailable() { record("isTabletAvailable"); return tablet; }
    public float densityScale() { record("densityScale"); return density; }
    public void newsBlast() { record("newsBlast"); }
    public void endSession() { record("endSession"); }
    public void refreshDCIM(String path) { record("refreshDCIM", path); }
}
