/*
 * Keeps one maker for the whole program in a function-local static, built on first use, so
 * installing works even while other static objects are being set up.
 */
#include "engine/runtime/ViewFactory.h"

namespace engine {

namespace {
ViewFactory::Maker& _maker() {
    static ViewFactory::Maker maker;
    return maker;
}
}  // namespace

void ViewFactory::install(Maker maker) {
    _maker() = std::move(maker);
}

Ptr<View> ViewFactory::createWithRect(const std::string& title, const Rect& rect, float zoom) {
    if (_maker())
        return _maker()(title, rect, zoom);
    Ptr<View> view = HeadlessView::create(rect.size);
    view->setTitle(title);
    view->setFrameZoomFactor(zoom);
    return view;
}

}  // namespace engine
