#pragma once

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "tools/leveldesign/ScenePlan.h"
#include "tools/placement/LevelScenes.h"

namespace placement {

struct PlacedRow {
    std::string name;
    int x = 0;  // top-left corner, design units from the left
    int y = 0;  // top-left corner, design units up from the bottom
    int size = 0;
    bool isObject = false;
    bool fixed = false;  // the level picture fixes its place
};

// Chooses the open places of one level's rows. Each thing rests on a support of its kind of
// place that the level picture paints (a table, a shelf, the floor, a nail on the wall, a
// branch, the sky), clear of the windows and furniture when it hangs. Every picture stays
// inside the level picture and its bounds (the fixed rows keep the extremes: free rows stay
// strictly inside them); every findable row lies wholly in the part of the picture that every
// screen shows at the start, with its centre clear of the HUD, and keeps at least two thirds
// of its picture uncovered by the rows drawn after it. Among random valid candidates it
// prefers a kind's best support, some room from the neighbours and a little overlap with the
// decorations, with enough chance in it that the scene does not look laid out on a grid. No two
// findable rows overlap beyond their corners, and the wall's shelves hold at most a third of
// them. No more than four rows stand evenly spaced on a line, as goods on a shop shelf, and
// decorations of one picture keep two diagonals apart.
class ScenePlacer {
public:
    // `clearOfStrip`: every free findable row also stands clear of the strip
    // (StartView::clearOfStrip), which a crowded scene may not have room for.
    explicit ScenePlacer(unsigned seed, bool clearOfStrip = false)
        : _random(seed), _clearOfStrip(clearOfStrip) {}

    // Empty when a row has no picture size or no valid place was found.
    std::optional<std::vector<PlacedRow>> place(const LevelScene& scene,
                                                const std::vector<FixedPlace>& fixed);
    // How many rows of the last place() found room only overlapping a findable one by more than
    // its margins.
    int overlapping() const { return _overlapping; }

private:
    struct Slot;
    struct Candidate {
        int x, y;
        int preference;  // 0 for the kind's best support type
    };

    std::optional<Candidate> _candidate(const Slot& slot,
                                        const std::vector<assetgen::Support>& supports);
    bool _valid(const std::vector<Slot>& slots, size_t index, int x, int y,
                const std::vector<assetgen::Support>& supports,
                const std::vector<assetgen::Box>& obstacles) const;
    bool _fits(const std::vector<Slot>& slots, size_t index, int x, int y) const;
    // Whether the row at (x, y) would stand in a run of more than four rows evenly spaced on a
    // line (StampedLook), with the rows placed so far and the fixed ones.
    static bool _makesEvenRun(const std::vector<Slot>& slots, size_t index, int x, int y);
    // Whether a decoration at (x, y) would stand within two diagonals of another of its
    // picture.
    static bool _nearTwin(const std::vector<Slot>& slots, size_t index, int x, int y);
    double _score(const std::vector<Slot>& slots, size_t index, const Candidate& c,
                  const std::vector<assetgen::Support>& supports);
    static double _depthMismatch(const Slot& slot, const Candidate& c,
                                 const std::vector<assetgen::Support>& supports);
    void _settle(std::vector<Slot>& slots, size_t index);
    static bool _onShelf(const Slot& slot, int x, int y,
                         const std::vector<assetgen::Support>& supports);

    std::mt19937 _random;
    const bool _clearOfStrip;
    int _shelfRoom = 0;   // findable objects the wall's shelves may still take
    int _apartShare = 0;  // how much findable rows may overlap (_apart)
    bool _runRule = true;
    int _overlapping = 0;  // no run of more than four rows evenly spaced
};

// The area of each findable row covered by the rows after it, against the rule: true when every
// findable row has at least two thirds uncovered.
bool coverageHolds(const std::vector<PlacedRow>& rows, std::string* firstFailure = nullptr);

// Every findable row that the tables do not fix is fair at the start view (StartView::fair).
bool startViewHolds(const std::vector<PlacedRow>& rows, std::string* firstFailure = nullptr);

// The fixed findable rows that are not fair at the start view.
std::vector<std::string> unfairFixedRows(const std::vector<PlacedRow>& rows);

}  // namespace placement
