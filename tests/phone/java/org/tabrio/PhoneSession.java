// Runs the app through its Java side as a phone's renderer thread does, from a list of
// steps, and writes the last frame, the host calls and the engine's log lines.
//
// java org.tabrio.PhoneSession FILES_DIR ASSET_SOURCE STEPS OUT_PNG CALLS LOG
//
// A step a line, each followed by one frame of 1/60 s: "down|move|up|cancel ID X Y"
// (surface pixels, y down), "pause" (to the background, the surface destroyed),
// "resume" (a new surface, then back to the foreground), "focus true|false" (reported
// from a thread of its own, as the platform's UI thread does), "wait" (nothing).
package org.tabrio;

import java.awt.image.BufferedImage;
import java.io.File;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.List;
import javax.imageio.ImageIO;

public final class PhoneSession {
    static final int WIDTH = 1024;
    static final int HEIGHT = 768;
    static final float FRAME_SECONDS = 1.0f / 60;

    private PhoneSession() {}

    public static void main(String[] args) throws Exception {
        if (args.length != 6) {
            throw new IllegalArgumentException("FILES_DIR ASSET_SOURCE STEPS OUT_PNG CALLS LOG");
        }
        List<String> log = new ArrayList<>();
        boolean started = TabrioEngine.start(args[0], "en", args[1], new TabrioEngine.Platform() {
            @Override
            public boolean openURL(String url) {
                synchronized (log) {
                    log.add("open " + url);
                }
                return true;
            }

            @Override
            public void log(String line) {
                synchronized (log) {
                    log.add(line);
                }
            }
        });
        int status = 0;
        if (!started) {
            System.err.println("the engine did not start");
            status = 1;
        } else {
            TabrioEngine.surfaceCreated();
            TabrioEngine.surfaceChanged(WIDTH, HEIGHT);
            TabrioEngine.drawFrame(FRAME_SECONDS);
            for (String step : Files.readAllLines(Paths.get(args[2]), StandardCharsets.UTF_8)) {
                run(step.trim().split(" "));
                TabrioEngine.drawFrame(FRAME_SECONDS);
            }
            if (!writeFrame(args[3])) {
                System.err.println("no frame to write");
                status = 1;
            }
        }
        synchronized (HostActivity.calls) {
            Files.write(Paths.get(args[4]), HostActivity.calls, StandardCharsets.UTF_8);
        }
        synchronized (log) {
            Files.write(Paths.get(args[5]), log, StandardCharsets.UTF_8);
        }
        System.exit(status);
    }

    private static void run(String[] step) throws InterruptedException {
        switch (step[0]) {
            case "down" -> TabrioEngine.touchDown(id(step), x(step), y(step));
            case "move" -> TabrioEngine.touchMove(id(step), x(step), y(step));
            case "up" -> TabrioEngine.touchUp(id(step), x(step), y(step));
            case "cancel" -> TabrioEngine.touchCancel(id(step), x(step), y(step));
            case "pause" -> {
                TabrioEngine.pause();
                TabrioEngine.surfaceLost();
            }
            case "resume" -> {
                TabrioEngine.surfaceCreated();
                TabrioEngine.surfaceChanged(WIDTH, HEIGHT);
                TabrioEngine.resume();
            }
            case "focus" -> {
                boolean hasFocus = Boolean.parseBoolean(step[1]);
                Thread ui = new Thread(() -> HostActivity.toCPPWindowFocusChanged(hasFocus), "ui");
                ui.start();
                ui.join();
            }
            case "wait" -> {}
            default -> throw new IllegalArgumentException("unknown step " + step[0]);
        }
    }

    private static int id(String[] step) { return Integer.parseInt(step[1]); }

    private static float x(String[] step) { return Float.parseFloat(step[2]); }

    private static float y(String[] step) { return Float.parseFloat(step[3]); }

    private static boolean writeFrame(String path) throws IOException {
        int[] pixels = new int[WIDTH * HEIGHT];
        if (!TabrioEngine.readFrame(pixels)) {
            return false;
        }
        BufferedImage image = new BufferedImage(WIDTH, HEIGHT, BufferedImage.TYPE_INT_RGB);
        image.setRGB(0, 0, WIDTH, HEIGHT, pixels, 0, WIDTH);
        return ImageIO.write(image, "png", new File(path));
    }
}
