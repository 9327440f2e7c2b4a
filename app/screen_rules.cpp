/*
 * Prepares a scene's layer with shared settings: its input listeners, the tall-screen offsets and
 * scale, and a banner fit that repeats.
 */
#include "app/screen_rules.h"

#include "app/app_delegate.h"
#include "app/globals.h"
#include "engine/action/actions.h"
#include "engine/runtime/director.h"
#include "engine/scene/node.h"

void ListenToInput(eng::Node* layer, std::function<bool(const eng::Touch&)> began,
                   std::function<void(int keyCode)> keyReleased, std::function<void(const eng::Touch&)> moved,
                   std::function<void(const eng::Touch&)> ended) {
    layer->setTouchListener({std::move(began), std::move(moved), std::move(ended), true});
    layer->setKeyListener({std::move(keyReleased)});
    layer->setListenersEnabled(true);
    eng::Director::instance().dispatcher().setEnabled(true);
}

void ApplyTallScreenRule(eng::Node* layer) {
    if (iPhone5) {
        ToolPosI5 = 120;
        BtnPosI5 = 120;
        // Only this branch touches the scale, so the other one counts on a layer that still has
        // its default of 1.
        layer->setScaleY(0.8f);
    } else {
        ToolPosI5 = 0;
        BtnPosI5 = 0;
    }
}

void StartBannerFit(eng::Node* layer) {
    AppDelegate::GetBannerHeight(layer);
    // The delay leads the sequence, so the first repeat comes a second after the direct call
    // above.
    layer->runAction(eng::act::forever(eng::act::sequence(
        eng::act::delay(1.0), eng::act::call([layer] { AppDelegate::GetBannerHeight(layer); }))));
    layer->setTag(kBannerFitTag);
}
