/*
 * Centres a ParentView as large as the visible area on the running scene and keeps the close
 * action inside its answer callback. One flag links the two: set when the gate goes up, cleared by
 * the answer.
 */
#include "desktop/CloseGate.h"

#include "engine/platform/Log.h"
#include "engine/runner/SceneRunner.h"
#include "ui/ParentView.h"

namespace desktop {

void CloseGate::ask(std::function<void()> close) {
    auto& runner = engine::SceneRunner::instance();
    engine::Scene* scene = runner.getRunningScene();
    // A request made while a gate is up is dropped along with its close action.
    if (showing_ || !scene) {
        return;
    }
    engine::Size visible = runner.getVisibleSize();
    engine::Ptr<ParentView> gate = ParentView::create(visible.width, visible.height);
    if (!gate) {
        engine::log("kiosk: the parental gate could not be built; the window stays open");
        return;
    }
    gate->setAnchorPoint({0.5f, 0.5f});
    gate->setPosition(runner.getVisibleOrigin() +
                      engine::Vec2(visible.width / 2, visible.height / 2));
    gate->setOnAnswered([this, close = std::move(close)](ParentView*, bool, bool correct) {
        showing_ = false;
        if (correct) {
            close();
        }
    });
    showing_ = true;
    scene->addChild(gate, Z_ORDER);
}

} // namespace desktop
