// The Java side of the native engine: what the app's renderer thread calls, and the
// platform services the engine asks for (opening an address, writing a log line).
package org.tabrio;

/**
 * The engine of libtabrio.so as the renderer thread drives it. Loading this class loads
 * the library, which creates the app. Call {@link #start} once, from any thread, before
 * the surface exists; every other method belongs to the renderer thread, the engine's
 * main thread (touches from the UI thread are queued onto it). The host activity's
 * window-focus report goes through {@code HostActivity.toCPPWindowFocusChanged} from any
 * thread.
 */
public final class TabrioEngine {
    /** What the engine needs from the platform beyond the host activity. */
    public interface Platform {
        /** Opens an address (mail, web page) outside the app; false when nothing can. */
        boolean openURL(String url);

        /** One line of the engine's log, from any thread. */
        void log(String line);
    }

    /** A frame later than this after the previous one advances the clock by this much. */
    public static final float LONGEST_FRAME_SECONDS = 0.25f;

    private static volatile Platform platform;
    private static long lastFrameNanos;

    static {
        System.loadLibrary("tabrio");
    }

    private TabrioEngine() {}

    /**
     * Hands the engine its folders and language and installs the platform's services.
     *
     * @param filesDir the app's private files folder (absolute)
     * @param language the device language code, such as "fr"
     * @param assetSource where the resources are: a folder, or an archive and the folder
     *     in it, as "/data/app/.../base.apk!/assets"
     * @return false when a folder or the asset source cannot be used (the reason is logged)
     */
    public static boolean start(String filesDir, String language, String assetSource,
                                Platform services) {
        platform = services;
        return nativeStart(filesDir, language, assetSource);
    }

    public static void surfaceCreated() { nativeSurfaceCreated(); }

    /** The surface's size in pixels; the first one launches the app. */
    public static void surfaceChanged(int width, int height) {
        nativeSurfaceChanged(width, height);
    }

    public static void surfaceLost() { nativeSurfaceLost(); }

    /** One frame, timed by the renderer's clock; true when anything was drawn. */
    public static boolean drawFrame() {
        long now = System.nanoTime();
        float seconds = lastFrameNanos == 0 ? 0 : (now - lastFrameNanos) / 1e9f;
        lastFrameNanos = now;
        return drawFrame(Math.min(seconds, LONGEST_FRAME_SECONDS));
    }

    /** One frame a given time after the previous one; true when anything was drawn. */
    public static boolean drawFrame(float seconds) { return nativeDrawFrame(seconds); }

    /** Touches in surface pixels, y down from the top edge; ids as the platform numbers fingers. */
    public static void touchDown(int id, float x, float y) { nativeTouchDown(id, x, y); }

    public static void touchMove(int id, float x, float y) { nativeTouchMove(id, x, y); }

    public static void touchUp(int id, float x, float y) { nativeTouchUp(id, x, y); }

    public static void touchCancel(int id, float x, float y) { nativeTouchCancel(id, x, y); }

    /**
     * The app goes to the background: no frame is drawn until {@link #resume}. A finger
     * still down ends here, its line kept; its cancel may come before or after, or never.
     */
    public static void pause() {
        nativePause();
        lastFrameNanos = 0;
    }

    public static void resume() { nativeResume(); }

    /**
     * The last frame for a software surface: width × height pixels, top row first, as
     * {@code Bitmap.setPixels} takes them. False when the array does not fit the frame.
     */
    public static boolean readFrame(int[] argb) { return nativeReadFrame(argb); }

    // Called by the native side.
    private static boolean fromCPPOpenURL(String url) {
        Platform p = platform;
        return p != null && p.openURL(url);
    }

    private static void fromCPPLog(String line) {
        Platform p = platform;
        if (p != null) {
            p.log(line);
        }
    }

    private static native boolean nativeStart(String filesDir, String language,
                                              String assetSource);
    private static native void nativeSurfaceCreated();
    private static native void nativeSurfaceChanged(int width, int height);
    private static native void nativeSurfaceLost();
    private static native boolean nativeDrawFrame(float seconds);
    private static native void nativeTouchDown(int id, float x, float y);
    private static native void nativeTouchMove(int id, float x, float y);
    private static native void nativeTouchUp(int id, float x, float y);
    private static native void nativeTouchCancel(int id, float x, float y);
    private static native void nativePause();
    private static native void nativeResume();
    private static native boolean nativeReadFrame(int[] argb);
}
