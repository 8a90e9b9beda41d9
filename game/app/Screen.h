#pragma once

// The game's screens by name. A scene asks for the next one by name (`SceneChange::to`) and
// never includes another scene's header; `game/app/SceneChange.cpp` alone knows how each is
// built.
enum class Screen {
    Loading,     // the first scene: the loader's bar while the interface sheets load
    Menu,        // the main menu
    Play,        // a play of GameData's playing level and mode
    GameCenter,  // the more-games centre
};
