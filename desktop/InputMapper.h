// Turns mouse and touch-screen input into fingers: the mouse is finger 0, each screen
// finger gets an id of its own, and holding Ctrl adds a second finger mirrored about
// the point where Ctrl went down, so a mouse can pinch.
#pragma once

#include "engine/core/Geometry.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <utility>

namespace desktop {

class InputMapper {
public:
    enum class Phase { Down, Move, Up, Cancel };
    // Positions stay in the coordinates they came in (window pixels).
    using Sink = std::function<void(Phase phase, int id, engine::Vec2 position)>;

    static constexpr int MOUSE_FINGER = 0;

    explicit InputMapper(Sink sink) : sink_(std::move(sink)) {}

    void mouseDown(engine::Vec2 p, bool ctrlHeld);
    void mouseMove(engine::Vec2 p);
    void mouseUp(engine::Vec2 p);
    // Ctrl went down or up while the mouse was at `p`.
    void ctrlChanged(bool down, engine::Vec2 p);

    void fingerDown(int64_t device, int64_t finger, engine::Vec2 p);
    void fingerMove(int64_t device, int64_t finger, engine::Vec2 p);
    void fingerUp(int64_t device, int64_t finger, engine::Vec2 p);

    // Every finger still down is cancelled (the window lost focus mid-gesture).
    void cancelAll();
    size_t fingersDown() const;

private:
    int allocateId();
    engine::Vec2 mirrored(engine::Vec2 p) const { return pivot_ * 2 - p; }
    void mirrorDown(engine::Vec2 mouse);
    void mirrorUp();

    Sink sink_;
    bool mouseDown_ = false;
    engine::Vec2 mouse_;
    bool ctrl_ = false;
    engine::Vec2 pivot_;
    int mirrorId_ = -1;
    std::map<std::pair<int64_t, int64_t>, std::pair<int, engine::Vec2>> fingers_;
    std::set<int> used_;
};

} // namespace desktop
