package org.legdoctor.game;

/** An ad class whose methods have the right names but the wrong signatures: none may be called. */
public final class WrongAdMobManager {
    public static int calls;

    private WrongAdMobManager() {}

    public static void showBannerAd(int unused) { ++calls; }
    public static int hideBannerAd() { ++calls; return 0; }
    public static long getBannerHeight() { ++calls; return 90; }
}
