/*
 * Effects of the instant actions, which InstantAction::update runs once progress reaches 1.
 */
#include "engine/action/instant.h"

#include "engine/scene/node.h"

namespace eng {

void CallFunc::fire() {
    if (fn_) fn_();
}

void Place::fire() {
    if (target_) target_->setPosition(pos_);
}

void SetVisible::fire() {
    if (target_) target_->setVisible(visible_);
}

}  // namespace eng
