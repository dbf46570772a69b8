// A host activity from an older app: some methods are missing and some have other
// signatures, so the bridge must skip them.
package org.tabrio;

public final class PartialHostActivity {
    public static String calls = "";

    private PartialHostActivity() {}

    public static void fromCPPSoundTapChalk() { calls += "fromCPPSoundTapChalk\n"; }

    /** Takes a double where the bridge passes a float. */
    public static void fromCPPSoundMovingChalkPlay(double level) {
        calls += "fromCPPSoundMovingChalkPlay(double)\n";
    }

    /** An instance method, not the static one the bridge looks for. */
    public void fromCPPShowLoading() { calls += "fromCPPShowLoading(instance)\n"; }

    /** Answers with an int where the bridge expects a boolean. */
    public static int fromCPPCanShare() {
        calls += "fromCPPCanShare(int)\n";
        return 1;
    }

    public static void fromCPPShare(String path) { calls += "fromCPPShare\n"; }
}
