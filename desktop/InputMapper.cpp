/*
 * Keeps track of which fingers are down and reports their changes to the sink under small integer
 * ids. Mouse events drive finger 0 and, while Ctrl is held, the mirrored finger; screen fingers
 * are looked up by device and finger number. Repeated downs, and moves or ups of fingers not known
 * to be down, are not reported.
 */
#include "desktop/InputMapper.h"

namespace desktop {

using engine::Vec2;

// Gives the lowest free id from 1 up: with 1 and 3 in use it is 2. Ids are reused once their
// finger is lifted or cancelled.
int InputMapper::allocateId() {
    int id = MOUSE_FINGER + 1;
    while (used_.count(id)) {
        ++id;
    }
    used_.insert(id);
    return id;
}

void InputMapper::mouseDown(Vec2 p, bool ctrlHeld) {
    if (mouseDown_) {
        return;
    }
    mouseDown_ = true;
    mouse_ = p;
    sink_(Phase::Down, MOUSE_FINGER, p);
    if (ctrlHeld) {
        if (!ctrl_) {
            // Ctrl went down outside the window: pinch about where the button went down.
            ctrl_ = true;
            pivot_ = p;
        }
        mirrorDown(p);
    }
}

void InputMapper::mouseMove(Vec2 p) {
    if (!mouseDown_) {
        mouse_ = p;
        return;
    }
    mouse_ = p;
    sink_(Phase::Move, MOUSE_FINGER, p);
    if (mirrorId_ >= 0) {
        // With the pivot at (100, 100), a mouse at (130, 90) puts the mirrored finger at (70,
        // 110).
        sink_(Phase::Move, mirrorId_, mirrored(p));
    }
}

void InputMapper::mouseUp(Vec2 p) {
    if (!mouseDown_) {
        return;
    }
    mouse_ = p;
    // Needs the mouse_ just stored, so that the mirrored finger lifts opposite the final position.
    mirrorUp();
    mouseDown_ = false;
    sink_(Phase::Up, MOUSE_FINGER, p);
}

void InputMapper::ctrlChanged(bool down, Vec2 p) {
    if (down == ctrl_) {
        return;
    }
    ctrl_ = down;
    if (down) {
        // The pivot stays fixed until Ctrl is next pressed; moving it during a pinch would make
        // the mirrored finger jump.
        pivot_ = p;
        if (mouseDown_) {
            mirrorDown(mouse_);
        }
    } else {
        mirrorUp();
    }
}

void InputMapper::mirrorDown(Vec2 mouse) {
    if (mirrorId_ < 0) {
        mirrorId_ = allocateId();
        sink_(Phase::Down, mirrorId_, mirrored(mouse));
    }
}

void InputMapper::mirrorUp() {
    if (mirrorId_ >= 0) {
        int id = mirrorId_;
        // State is cleared before the sink is called, so a sink that calls back finds the finger
        // already gone.
        mirrorId_ = -1;
        used_.erase(id);
        sink_(Phase::Up, id, mirrored(mouse_));
    }
}

void InputMapper::fingerDown(int64_t device, int64_t finger, Vec2 p) {
    auto key = std::make_pair(device, finger);
    if (fingers_.count(key)) {
        return;
    }
    int id = allocateId();
    fingers_[key] = {id, p};
    sink_(Phase::Down, id, p);
}

void InputMapper::fingerMove(int64_t device, int64_t finger, Vec2 p) {
    auto it = fingers_.find({device, finger});
    if (it != fingers_.end()) {
        it->second.second = p;
        sink_(Phase::Move, it->second.first, p);
    }
}

void InputMapper::fingerUp(int64_t device, int64_t finger, Vec2 p) {
    auto it = fingers_.find({device, finger});
    if (it != fingers_.end()) {
        int id = it->second.first;
        fingers_.erase(it);
        used_.erase(id);
        sink_(Phase::Up, id, p);
    }
}

void InputMapper::cancelAll() {
    if (mirrorId_ >= 0) {
        sink_(Phase::Cancel, mirrorId_, mirrored(mouse_));
        used_.erase(mirrorId_);
        mirrorId_ = -1;
    }
    if (mouseDown_) {
        mouseDown_ = false;
        sink_(Phase::Cancel, MOUSE_FINGER, mouse_);
    }
    // The map is emptied before the sink is called, so the loop runs over a copy of its own that
    // calls back into this object cannot change.
    auto fingers = std::move(fingers_);
    fingers_.clear();
    for (const auto& [key, f] : fingers) {
        used_.erase(f.first);
        sink_(Phase::Cancel, f.first, f.second);
    }
    // Ctrl may be released while the window cannot see it.
    ctrl_ = false;
}

size_t InputMapper::fingersDown() const {
    return (mouseDown_ ? 1 : 0) + (mirrorId_ >= 0 ? 1 : 0) + fingers_.size();
}

} // namespace desktop
