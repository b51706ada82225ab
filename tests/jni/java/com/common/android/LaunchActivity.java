package com.common.android;

// Plays the host activity: hands the native side its VM when it starts and
// lets go when it ends.
public class LaunchActivity {
    public native void nativeInit();

    public native void nativeFinalize();

    public void start() {
        nativeInit();
    }

    public void finish() {
        nativeFinalize();
    }
}
