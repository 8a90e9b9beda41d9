#pragma once

// The play-mode number kept in GameData; the modes differ only in how the thumbnails of the
// objects to find look. Each mode keeps its own progress under its own key prefix.
enum PlayMode {
    RANDOM_MODE = 0,      // a coin toss per thumbnail between colour and silhouette
    IMAGE_MODE = 1,       // colour thumbnails; the mode at launch
    SILHOUETTE_MODE = 2,  // black silhouettes
};
