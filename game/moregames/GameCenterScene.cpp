/*
 * Shows the catalog's games as rows in a vertical scroll view and lets the player start or visit
 * each one. init builds the fixed parts and then calls loadData, which walks the manager's game
 * index and has _addRow place one row at a time; the height it returns decides where the next row
 * goes. Rows are not refreshed afterwards, so an icon or an installation that arrives later shows
 * only when the scene is built again.
 */
#include "game/moregames/GameCenterScene.h"

#include <cmath>

#include "engine/runtime/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/Files.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "game/app/SceneChange.h"
#include "game/app/ScreenLayout.h"
#include "game/moregames/LuCatalog.h"
#include "game/moregames/LuGamesManager.h"
#include "game/moregames/LuNativeApps.h"
#include "game/services/TapButton.h"

using engine::Button;
using engine::Director;
using engine::Ptr;
using engine::Sprite;
using engine::TextureResType;
namespace moreGames = layout::moreGames;

Ptr<engine::Scene> GameCenterScene::createScene() {
    auto scene = engine::Scene::create();
    if (auto layer = create())
        scene->addChild(layer);
    return scene;
}

Ptr<GameCenterScene> GameCenterScene::create() {
    return engine::TwoPhase::create<GameCenterScene>();
}

bool GameCenterScene::init() {
    const engine::Size visible = Director::getInstance()->getVisibleSize();
    if (!initWithColor({0, 0, 0, 127}, visible.width, visible.height))
        return false;

    if (Ptr<Button> back = Button::create("back-button", "", "", TextureResType::PLIST)) {
        // Anchored at its own top left corner, so the inset runs from the screen's corner to the
        // button's edge whatever the button's size.
        back->setAnchorPoint({0, 1});
        back->setPosition(
            {moreGames::kBackButtonInset.x, visible.height - moreGames::kBackButtonInset.y});
        back->setName("backButton");
        backButton = back.get();
        addChild(back);
    }
    if (Ptr<Sprite> top = Sprite::createWithSpriteFrameName("more-game-up")) {
        top->setPosition({visible.width / 2, visible.height - moreGames::kTopDecorationY});
        addChild(top);
    }
    if (Ptr<Sprite> bottom = Sprite::createWithSpriteFrameName("more-game-down")) {
        bottom->setPosition({visible.width / 2, moreGames::kBottomDecorationY});
        addChild(bottom);
    }
    loadData();
    return true;
}

void GameCenterScene::loadData() {
    const engine::Size visible = Director::getInstance()->getVisibleSize();
    Ptr<engine::ScrollView> view = engine::ScrollView::create();
    view->setContentSize({visible.width, visible.height - moreGames::kListMargin});
    view->setDirection(engine::ScrollView::Direction::VERTICAL);
    view->setBounceEnabled(true);
    view->setAnchorPoint({0.5f, 0.5f});
    view->setPosition({visible.width / 2, visible.height / 2});
    view->setName("scrollView");
    scrollView = view.get();
    addChild(view);

    LuGamesManager* manager = LuGamesManager::getInstance();
    // Without a games object the scroll view stays on stage, but empty and with its inner size
    // untouched.
    if (!LuCatalog::getGames(manager->getManifest()))
        return;
    // Walked backwards while y grows upwards, so the catalog's first game ends up on top.
    const std::vector<LuGameIndex::Game>& games = manager->getGameIndex().games();
    int y = static_cast<int>(moreGames::kFirstRowY);
    for (auto game = games.rbegin(); game != games.rend(); ++game) {
        // A missing or non-integer weight reads as 0, so such a game is left out. A skipped game
        // leaves y alone, so the list has no hole.
        if (LuCatalog::readInt(*game->entry, "weight") < 1)
            continue;
        const float rowHeight =
            _addRow(std::string(game->id), LuCatalog::readText(*game->entry, "title"),
                    LuCatalog::readText(*game->entry, "bundleId"), static_cast<float>(y));
        // Keeps y whole by dropping the fraction: from 100, a row of 150.5 and a gap of 10 lead to
        // 260. A row whose background is missing returns 0, so only the gap then moves y.
        y = static_cast<int>(std::trunc(y + rowHeight + moreGames::kRowGap));
    }
    // y now lies one step above the top row's centre. With three rows of 100, a first centre of 60
    // and a gap of 10, the centres are 60, 170 and 280 and y ends at 390; a trim of 50 gives a
    // height of 340, which is 10 above the top row's edge at 330.
    scrollView->setInnerContainerSize(
        {scrollView->getContentSize().width, y - moreGames::kContainerTrim});
}

float GameCenterScene::_addRow(const std::string& id, const std::string& title,
                               const std::string& bundleId, float y) {
    const float cx = Director::getInstance()->getVisibleSize().width / 2;
    float rowHeight = 0;
    if (Ptr<Sprite> background = Sprite::createWithSpriteFrameName("more-game-bg")) {
        background->setPosition({cx, y});
        rowHeight = background->getContentSize().height;
        scrollView->addChild(background);
    }

    const std::string iconPath = LuCatalog::picturePath(
        LuGamesManager::getInstance()->getWritablePath(), LuCatalog::iconName(id));
    // The file is looked for first, so a missing icon is requested below and the row goes without
    // it this time.
    Ptr<Sprite> icon =
        engine::Files::getInstance()->isFileExist(iconPath) ? Sprite::create(iconPath) : nullptr;
    if (icon) {
        icon->setBlendFunc(engine::BlendFunc::ALPHA_NON_PREMULTIPLIED);
        icon->setPosition({cx + moreGames::kIconX, y});
        scrollView->addChild(icon);
    } else {
        LuGamesManager::getInstance()->downloadManifestImages(id);  // there next time
    }

    Ptr<Button> button = Button::create("download-button", "", "", TextureResType::PLIST);
    if (button) {
        // Asked once, as the row is built, and it settles both the button's picture and its
        // action. The listeners capture copies of the strings, because the references point at
        // loadData's temporaries, which are gone long before a tap.
        if (LuNativeApps::isInstalledApp(bundleId)) {
            button->loadTextureNormal("play-button", TextureResType::PLIST);
            button->addClickEventListener(
                [bundleId](engine::Ref*) { LuNativeApps::startInstalledApp(bundleId); });
        } else {
            button->addClickEventListener(
                [id](engine::Ref*) { LuGamesManager::getInstance()->visitGame(id); });
        }
        button->setPosition({cx + moreGames::kButtonX, y});
    }

    // The title ends before the button: a longer one is cut there with an ellipsis.
    const float buttonLeft =
        moreGames::kButtonX - (button ? button->getContentSize().width / 2 : 0);
    // Both edges are measured from the screen's centre, so their difference is a width. A button
    // 100 wide at 200 starts at 150; with a gap of 10 and a title at -100 the box is 150 - 10 +
    // 100 = 240 wide. The height of 0 sets no limit of its own.
    const engine::Size titleBox(buttonLeft - moreGames::kTitleButtonGap - moreGames::kTitleX, 0);
    if (Ptr<engine::Label> label =
            engine::Label::createWithTTF(title, "fonts/eurofurence.ttf", moreGames::kTitleFontSize,
                                         titleBox, engine::TextHAlignment::LEFT)) {
        label->setAnchorPoint({0, 0.5f});
        label->setPosition({cx + moreGames::kTitleX, y});
        scrollView->addChild(label);
    }
    // Added last, so that it is drawn over the row's background and title.
    if (button)
        scrollView->addChild(button);
    return rowHeight;
}

void GameCenterScene::onEnter() {
    engine::ColorLayer::onEnter();
    if (backButton) {
        // The menu comes once its background, which this scene let go of, is decoded (a second
        // tap meanwhile asks for the same menu again, and the later request wins).
        TapButton::answerTaps(*backButton, [] {
            SceneChange::prepare(Screen::Menu, [] { SceneChange::to(Screen::Menu); });
        });
    }
}
