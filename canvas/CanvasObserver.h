// Told what the child does to a canvas, as the canvas took it: stroke points in canvas
// pixels, undo, redo, the bin and an opened drawing. Nothing a replay does is reported.
#pragma once

#include "engine/core/Geometry.h"

class DrawingCanvas;

class CanvasObserver {
public:
    virtual ~CanvasObserver() = default;
    virtual void strokeBegan(const DrawingCanvas& canvas, int finger, engine::Vec2 point) = 0;
    virtual void strokeMoved(const DrawingCanvas& canvas, int finger, engine::Vec2 point) = 0;
    // `recorded`: the stroke ended with a snapshot (false when the canvas was disabled);
    // `lift`: where the finger lifted, up to which the stroke is printed.
    virtual void strokeEnded(const DrawingCanvas& canvas, int finger, bool recorded,
                             engine::Vec2 lift) = 0;
    virtual void undone(const DrawingCanvas& canvas) = 0;
    virtual void redone(const DrawingCanvas& canvas) = 0;
    // The bin: the picture is empty and, with undo on, that is a step of its own.
    virtual void cleared(const DrawingCanvas& canvas) = 0;
    // A drawing was loaded with its history emptied.
    virtual void opened(const DrawingCanvas& canvas) = 0;
};
