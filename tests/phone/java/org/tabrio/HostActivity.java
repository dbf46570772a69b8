// The host activity of the phone session: answers as the headless session's host does
// and writes down every call it receives, with its descriptor and arguments.
package org.tabrio;

import java.util.ArrayList;
import java.util.List;

public final class HostActivity {
    /** One line a call: method, descriptor and arguments, separated by tabs. */
    static final List<String> calls = new ArrayList<>();

    private HostActivity() {}

    private static void record(String method, String descriptor, Object... args) {
        StringBuilder line = new StringBuilder(method).append('\t').append(descriptor);
        for (Object arg : args) {
            line.append('\t').append(arg);
        }
        synchronized (calls) {
            calls.add(line.toString());
        }
    }

    public static void fromCPPSoundTapChalk() { record("fromCPPSoundTapChalk", "()V"); }

    public static void fromCPPSoundMovingChalkPlay(float level) {
        record("fromCPPSoundMovingChalkPlay", "(F)V", level);
    }

    public static void fromCPPSoundMovingChalkStop() {
        record("fromCPPSoundMovingChalkStop", "()V");
    }

    public static void fromCPPToast(String text, boolean flag) {
        record("fromCPPToast", "(Ljava/lang/String;Z)V", text, flag);
    }

    public static void fromCPPShowLoading() { record("fromCPPShowLoading", "()V"); }

    public static void fromCPPHideLoading() { record("fromCPPHideLoading", "()V"); }

    public static boolean fromCPPCanShare() {
        record("fromCPPCanShare", "()Z");
        return true;
    }

    public static void fromCPPShare(String path) {
        record("fromCPPShare", "(Ljava/lang/String;)V", path);
    }

    public static native void toCPPWindowFocusChanged(boolean hasFocus);
}
