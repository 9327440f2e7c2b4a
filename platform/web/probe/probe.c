// Proves the browser chain before the game has a main program: a 768 x 1024 window through SDL's renderer,
// a PNG through SDL2_image, an mp3 through SDL2_mixer, geometry, taps, and the asset package at /assets.
// Everything it reports is a line on standard output starting "probe: ", read by tests/web.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <emscripten.h>
#include <stdio.h>
#include <stdlib.h>

enum { kWidth = 768, kHeight = 1024, kMarker = 40 };

typedef struct Probe {
    SDL_Window* window;
    SDL_Renderer* renderer;
    SDL_Texture* picture;
    Mix_Chunk* sound;
    int taps;
    float tapX, tapY;
} Probe;

static Probe probe;

static void fail(const char* what, const char* why) {
    printf("probe: error %s: %s\n", what, why);
    fflush(stdout);
    emscripten_cancel_main_loop();
}

// One quad of two triangles in a single colour.
static void fillQuad(SDL_Renderer* renderer, float x, float y, float w, float h, SDL_Color color) {
    const SDL_Vertex v[4] = {
        {{x, y}, color, {0, 0}},
        {{x + w, y}, color, {1, 0}},
        {{x + w, y + h}, color, {1, 1}},
        {{x, y + h}, color, {0, 1}},
    };
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer, NULL, v, 4, indices, 6);
}

static void tap(float x, float y) {
    probe.taps++;
    probe.tapX = x;
    probe.tapY = y;
    printf("probe: tap %d %d\n", (int)SDL_roundf(x), (int)SDL_roundf(y));
    if (probe.taps == 1 && probe.sound) {
        const int channel = Mix_PlayChannel(-1, probe.sound, 0);
        printf("probe: sound channel %d\n", channel);
    }
    fflush(stdout);
}

static void frame(void) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // With touch-to-mouse off, a finger arrives once, as a finger; the mouse only for a real mouse.
        if (e.type == SDL_MOUSEBUTTONDOWN && e.button.which != SDL_TOUCH_MOUSEID) {
            tap((float)e.button.x, (float)e.button.y);
        } else if (e.type == SDL_FINGERDOWN) {
            tap(e.tfinger.x * kWidth, e.tfinger.y * kHeight);
        }
    }

    SDL_Renderer* r = probe.renderer;
    SDL_SetRenderDrawColor(r, 16, 20, 36, 255);
    SDL_RenderClear(r);
    const SDL_Rect picture = {64, 64, 256, 256};
    SDL_RenderCopy(r, probe.picture, NULL, &picture);
    fillQuad(r, 448, 64, 256, 256, (SDL_Color){255, 200, 0, 255});
    // A band of three colours across the bottom shows that each axis is stretched on its own.
    fillQuad(r, 0, 896, 256, 128, (SDL_Color){255, 0, 0, 255});
    fillQuad(r, 256, 896, 256, 128, (SDL_Color){0, 255, 0, 255});
    fillQuad(r, 512, 896, 256, 128, (SDL_Color){0, 0, 255, 255});
    if (probe.taps > 0) {
        fillQuad(r, probe.tapX - kMarker / 2.0f, probe.tapY - kMarker / 2.0f, kMarker, kMarker,
                 (SDL_Color){255, 0, 255, 255});
    }
    SDL_RenderPresent(r);
}

int main(int argc, char** argv) {
    // The page's command line (its ?args= query).
    printf("probe: args");
    for (int i = 1; i < argc; i++) printf(" %s", argv[i]);
    printf("\n");

    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_TIMER) != 0) {
        fail("SDL_Init", SDL_GetError());
        return 1;
    }
    probe.window =
        SDL_CreateWindow("probe", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kWidth, kHeight, 0);
    if (!probe.window) {
        fail("SDL_CreateWindow", SDL_GetError());
        return 1;
    }
    probe.renderer =
        SDL_CreateRenderer(probe.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!probe.renderer) {
        fail("SDL_CreateRenderer", SDL_GetError());
        return 1;
    }
    SDL_RendererInfo info;
    SDL_GetRendererInfo(probe.renderer, &info);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(probe.renderer, &w, &h);
    printf("probe: renderer %s %dx%d\n", info.name, w, h);

    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
        fail("IMG_Init", IMG_GetError());
        return 1;
    }
    SDL_Surface* surface = IMG_Load("/assets/probe.png");
    if (!surface) {
        fail("IMG_Load", IMG_GetError());
        return 1;
    }
    printf("probe: png %dx%d\n", surface->w, surface->h);
    probe.picture = SDL_CreateTextureFromSurface(probe.renderer, surface);
    SDL_FreeSurface(surface);
    if (!probe.picture) {
        fail("SDL_CreateTextureFromSurface", SDL_GetError());
        return 1;
    }

    if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0) {
        fail("Mix_Init", Mix_GetError());
        return 1;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        fail("Mix_OpenAudio", Mix_GetError());
        return 1;
    }
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    probe.sound = Mix_LoadWAV("/assets/probe.mp3");
    if (!probe.sound) {
        fail("Mix_LoadWAV", Mix_GetError());
        return 1;
    }
    const int bytesPerFrame = channels * (int)SDL_AUDIO_BITSIZE(format) / 8;
    printf("probe: mp3 ms %d\n",
           (int)((Uint64)probe.sound->alen * 1000 / (Uint64)(bytesPerFrame * frequency)));

    printf("probe: ready\n");
    fflush(stdout);
    emscripten_set_main_loop(frame, 0, 1);
    return 0;
}
