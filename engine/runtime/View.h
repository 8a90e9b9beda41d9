#pragma once

#include <string>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

namespace engine {

// How the design area maps onto the frame.
enum class ResolutionPolicy {
    SHOW_ALL,   // the whole design area, uniformly scaled, letterboxed
    NO_BORDER,  // the whole frame, uniformly scaled; parts of the design area may be cut off
    EXACT_FIT,  // the whole design area stretched over the whole frame
};

// Bits per channel of the drawing surface that the application asks for before it is made.
struct ContextAttributes {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 0, stencil = 0;
    constexpr bool operator==(const ContextAttributes&) const = default;
};

// The surface the game is shown on: its frame size in pixels and the design resolution laid over
// it. The desktop window subclasses it; HeadlessView has only a frame size.
class View : public Ref {
public:
    virtual void setFrameSize(const Size& pixels);
    const Size& getFrameSize() const { return _frameSize; }

    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    // The frame size until a design resolution is set.
    const Size& getDesignResolutionSize() const { return _designSize; }
    ResolutionPolicy getResolutionPolicy() const { return _policy; }

    // The part of the design area that shows, in design points (show-all: all of it, origin 0).
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // Where the design area lands in the frame, in pixels from the frame's top-left.
    const Rect& getViewport() const { return _viewport; }
    float getScaleX() const { return _scaleX; }  // frame pixels per design point
    float getScaleY() const { return _scaleY; }

    // A frame point (pixels, origin top-left, y down) in design points (origin bottom-left).
    Vec2 convertFrameToDesign(const Vec2& pixels) const;

    // A desktop window is the frame size times this factor on screen.
    virtual void setFrameZoomFactor(float zoom) { _frameZoomFactor = zoom; }
    float getFrameZoomFactor() const { return _frameZoomFactor; }
    virtual void setTitle(const std::string& title) { _title = title; }
    const std::string& getTitle() const { return _title; }

    // Called by Director::end(); a window closes itself here.
    virtual void end() {}

    // What the next drawing surface is made with; a window reads it when it opens.
    static void setContextAttributes(const ContextAttributes& attributes);
    static const ContextAttributes& getContextAttributes();

protected:
    explicit View(const Size& frameSize);

private:
    void _updateViewport();

    Size _frameSize;
    Size _designSize;
    ResolutionPolicy _policy = ResolutionPolicy::SHOW_ALL;
    Rect _viewport;
    float _scaleX = 1, _scaleY = 1;
    float _frameZoomFactor = 1;
    std::string _title;
};

// A view with nothing behind it, for tests and headless runs.
class HeadlessView : public View {
public:
    static Ptr<HeadlessView> create(const Size& frameSize) {
        return Ptr<HeadlessView>(new HeadlessView(frameSize));
    }

protected:
    explicit HeadlessView(const Size& frameSize) : View(frameSize) {}
};

}  // namespace engine
