#pragma once

#include <string>

#include "engine/scene/ColorLayer.h"

namespace engine {
class Button;
class Scene;
class ScrollView;
}  // namespace engine

// The more-games centre: the catalog's listed games as a scrolling list, each row with its
// icon, title and one button that starts the game when it is installed and otherwise opens its
// link or store page; a back button returns to the main menu. Built once, when it is created.
class GameCenterScene : public engine::ColorLayer {
    friend class engine::TwoPhase;  // create()

public:
    static engine::Ptr<engine::Scene> createScene();
    static engine::Ptr<GameCenterScene> create();

    void onEnter() override;
    void loadData();

    engine::ScrollView* getScrollView() const { return scrollView; }

protected:
    GameCenterScene() = default;
    bool init() override;

private:
    // Adds one game's row centred at height y and returns the height of its background.
    float _addRow(const std::string& id, const std::string& title, const std::string& bundleId,
                  float y);

    engine::Button* backButton = nullptr;
    engine::ScrollView* scrollView = nullptr;
};
