#pragma once

// What the dialogs shown over a play ask of it. The play scene answers; a dialog finds it as the
// nearest holder of this kind among its ancestors, and so needs no header of the play's.
class PlayControls {
public:
    // The clock runs again; nothing once the play has ended.
    virtual void resumeGame() = 0;
    // The same level again, with a fresh draw of objects.
    virtual void replayGame() = 0;
    // The clock back to the whole play time.
    virtual void ResetRemainingTime() = 0;
    // The next level of the mode; nothing after the last one.
    virtual void playNextLevel() = 0;

protected:
    ~PlayControls() = default;
};
