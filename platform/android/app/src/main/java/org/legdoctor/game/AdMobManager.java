package org.legdoctor.game;

import android.app.Activity;
import android.content.ActivityNotFoundException;
import android.content.Intent;
import android.net.Uri;
import android.view.Gravity;
import android.view.View;
import android.view.ViewGroup;
import android.widget.FrameLayout;

/**
 * The platform side of the game's ad bridge. The native game calls the static methods below through JNI,
 * with no arguments, on the SDL thread; anything touching views moves to the UI thread.
 *
 * No ad network is linked yet. The banner and the rectangle banner are empty slots over the game where an
 * ad SDK's views go; the interstitial is the place for its show call. Until a slot holds something it
 * measures 0, so the game sees no banner.
 */
public final class AdMobManager {
    /** Where "more games" leads; replace with the publisher's own store page. */
    private static final String MORE_GAMES_URL =
            "https://play.google.com/store/search?q=kids%20doctor%20games&c=apps";

    private static Activity activity;
    private static FrameLayout banner;
    private static FrameLayout rectBanner;
    /** Written on the UI thread, read by the game's thread. */
    private static volatile int bannerHeight;

    private AdMobManager() {}

    /** Called by the activity once its content view is set. */
    static void attach(Activity host) {
        activity = host;
        banner = addSlot(host, Gravity.BOTTOM | Gravity.CENTER_HORIZONTAL);
        rectBanner = addSlot(host, Gravity.CENTER);
        banner.addOnLayoutChangeListener(
                (view, left, top, right, bottom, oldLeft, oldTop, oldRight, oldBottom) ->
                        bannerHeight = view.getVisibility() == View.VISIBLE ? bottom - top : 0);
    }

    static void detach() {
        activity = null;
        banner = null;
        rectBanner = null;
        bannerHeight = 0;
    }

    private static FrameLayout addSlot(Activity host, int gravity) {
        FrameLayout slot = new FrameLayout(host);
        slot.setVisibility(View.GONE);
        host.addContentView(slot, new FrameLayout.LayoutParams(ViewGroup.LayoutParams.WRAP_CONTENT,
                ViewGroup.LayoutParams.WRAP_CONTENT, gravity));
        return slot;
    }

    private static void onUiThread(Runnable action) {
        Activity host = activity;
        if (host != null) host.runOnUiThread(action);
    }

    private static void setShown(boolean isBanner, boolean shown) {
        onUiThread(() -> {
            FrameLayout slot = isBanner ? banner : rectBanner;
            if (slot == null) return;
            slot.setVisibility(shown ? View.VISIBLE : View.GONE);
            if (isBanner && !shown) bannerHeight = 0;
        });
    }

    /** An ad SDK loads its banner view into the bottom slot here. */
    public static void showBannerAd() { setShown(true, true); }

    public static void hideBannerAd() { setShown(true, false); }

    /** An ad SDK loads its medium-rectangle view into the centre slot here. */
    public static void showRectBannerAd() { setShown(false, true); }

    public static void hideRectBannerAd() { setShown(false, false); }

    /** No-op until an ad SDK is linked: its interstitial's show call belongs here, on the UI thread. */
    public static void showInterstitialAd() {}

    public static void showMoreGames() {
        onUiThread(() -> {
            Activity host = activity;
            if (host == null) return;
            try {
                host.startActivity(new Intent(Intent.ACTION_VIEW, Uri.parse(MORE_GAMES_URL)));
            } catch (ActivityNotFoundException e) {
                // No browser or store on the device: nothing to show.
            }
        });
    }

    /** The bottom banner's height in screen pixels, 0 while it is hidden or empty. */
    public static int getBannerHeight() { return bannerHeight; }

    /** Native entry points for rewarded ads; the game gives no rewards and ignores both. */
    static native void rewardCompleted();

    static native void rewardClosed();
}
