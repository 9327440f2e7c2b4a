package org.legdoctor.game;

/**
 * Stands in for the app's ad class in the bridge tests: every static method the game calls writes its
 * name into a log that the test reads back, and the banner height is whatever the test set.
 */
public final class AdMobManager {
    private static final StringBuilder calls = new StringBuilder();
    private static int bannerHeight;

    private AdMobManager() {}

    private static synchronized void record(String name) {
        if (calls.length() > 0) calls.append(',');
        calls.append(name);
    }

    public static void showBannerAd() { record("showBannerAd"); }
    public static void hideBannerAd() { record("hideBannerAd"); }
    public static void showRectBannerAd() { record("showRectBannerAd"); }
    public static void hideRectBannerAd() { record("hideRectBannerAd"); }
    public static void showInterstitialAd() { record("showInterstitialAd"); }
    public static void showMoreGames() { record("showMoreGames"); }

    public static int getBannerHeight() {
        record("getBannerHeight");
        return bannerHeight;
    }

    static native void rewardCompleted();
    static native void rewardClosed();

    // What the test drives from its side.

    public static void setBannerHeight(int pixels) { bannerHeight = pixels; }

    /** The calls since the last take, comma-separated, oldest first. */
    public static synchronized String takeCalls() {
        String taken = calls.toString();
        calls.setLength(0);
        return taken;
    }

    public static void throwing() {
        record("throwing");
        throw new IllegalStateException("thrown on purpose");
    }

    public static int throwingInt() {
        record("throwingInt");
        throw new IllegalStateException("thrown on purpose");
    }

    /** An instance method: not reachable as a static one. */
    public int instanceHeight() { return 7; }

    /** Calls both native entry points the way the platform would. */
    public static void fireRewards() {
        rewardCompleted();
        rewardClosed();
        record("rewardsFired");
    }

    public static int liveThreads() { return Thread.activeCount(); }
}
