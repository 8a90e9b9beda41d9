#include "desktop/WindowView.h"

#include <gtest/gtest.h>

#include "engine/render/sdl/RendererBackends.h"

TEST(DesktopWindowView, TheWindowShowsTheGamesNameAndTheViewKeepsItsTitle) {
    // The offscreen renderer runs SDL's video on its offscreen driver, which opens windows too.
    auto video =
        engine::RendererBackends::create({engine::RendererBackends::Kind::OFFSCREEN}, 64, 64);
    if (!video.renderer)
        GTEST_SKIP() << "no offscreen video here";
    auto view = desktop::WindowView::create("My Game", {1280, 720}, 0.75f);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->getCaption(), "Hollowseek");
    EXPECT_EQ(view->getTitle(), "My Game");
    view->setTitle("Another");
    EXPECT_EQ(view->getCaption(), "Hollowseek");
    EXPECT_EQ(view->getTitle(), "Another");
}
