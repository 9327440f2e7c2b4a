package org.legdoctor.game;

import android.os.Bundle;

import org.libsdl.app.SDLActivity;

/** The game's activity: SDL runs the native game; the ad bridge gets its slots once the content exists. */
public class LegDoctorActivity extends SDLActivity {
    /** Loaded in this order; the game itself is libmain.so, built by the root CMake project. */
    @Override
    protected String[] getLibraries() {
        return new String[] {"SDL2", "SDL2_image", "SDL2_mixer", "main"};
    }

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        super.onCreate(savedInstanceState);
        AdMobManager.attach(this);
    }

    @Override
    protected void onDestroy() {
        AdMobManager.detach();
        super.onDestroy();
    }
}
