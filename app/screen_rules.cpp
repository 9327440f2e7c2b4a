#include "app/screen_rules.h"

#include "app/app_delegate.h"
#include "app/globals.h"
#include "engine/action/actions.h"
#include "engine/scene/node.h"

void ApplyTallScreenRule(eng::Node* layer) {
    if (iPhone5) {
        ToolPosI5 = 120;
        BtnPosI5 = 120;
        layer->setScaleY(0.8f);
    } else {
        ToolPosI5 = 0;
        BtnPosI5 = 0;
    }
}

void StartBannerFit(eng::Node* layer) {
    AppDelegate::GetBannerHeight(layer);
    layer->runAction(eng::act::forever(eng::act::sequence(
        eng::act::delay(1.0), eng::act::call([layer] { AppDelegate::GetBannerHeight(layer); }))));
    layer->setTag(kBannerFitTag);
}
