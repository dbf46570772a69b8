// Stands in for the app's host activity in the bridge's tests: records every call in
// static fields that the native test reads back.
package org.tabrio;

public final class HostActivity {
    /** The methods called, in order, one per line. */
    public static String calls = "";
    public static float chalkLevel;
    public static String toastText;
    public static boolean toastFlag;
    public static String sharePath;
    public static boolean canShare;
    /** The method that throws once it has recorded its call. */
    public static String failingMethod = "";

    private HostActivity() {}

    private static void record(String method) {
        calls += method + "\n";
        if (method.equals(failingMethod)) {
            throw new IllegalStateException(method + " failed");
        }
    }

    public static void fromCPPSoundTapChalk() { record("fromCPPSoundTapChalk"); }

    public static void fromCPPSoundMovingChalkPlay(float level) {
        chalkLevel = level;
        record("fromCPPSoundMovingChalkPlay");
    }

    public static void fromCPPSoundMovingChalkStop() { record("fromCPPSoundMovingChalkStop"); }

    public static void fromCPPToast(String text, boolean flag) {
        toastText = text;
        toastFlag = flag;
        record("fromCPPToast");
    }

    public static void fromCPPShowLoading() { record("fromCPPShowLoading"); }

    public static void fromCPPHideLoading() { record("fromCPPHideLoading"); }

    public static boolean fromCPPCanShare() {
        record("fromCPPCanShare");
        return canShare;
    }

    public static void fromCPPShare(String path) {
        sharePath = path;
        record("fromCPPShare");
    }

    public static native void toCPPWindowFocusChanged(boolean hasFocus);

    /** The live threads the VM knows, native threads attached to it included. */
    public static int threadCount() { return Thread.getAllStackTraces().size(); }

    /** Reports focus from a thread of its own, as the platform's UI thread does. */
    public static void reportFocusFromThread(boolean hasFocus) throws InterruptedException {
        Thread ui = new Thread(() -> toCPPWindowFocusChanged(hasFocus), "host-ui");
        ui.start();
        ui.join();
    }
}
