#pragma once

// The fixed rules of a level, the same for every level and mode (seconds where a time).
struct LevelData {
    int numberOfHint = 2;
    float playTime = 180.0f;
    int numberOfObject = 10;
    float threeStarTime = 120.0f;
    float twoStarTime = 60.0f;
    float minusTimePerWrongClick = 5.0f;
};
