// assetgen: makes every picture, sheet, font, particle, sound and the seed catalog the game
// loads, deterministically, into a resource root (and the desktop icon, into its "icons").
//
//   assetgen --out DIR [--profiles all|2k|1080p|720p|480p] [--threads N]
//   assetgen --contact-sheets DIR [--contact-scale S] [--contact-guides]
//       one PNG per level: the scene with every object in place, at S pixels per point (1.0);
//       the guides outline what every screen shows at the start and what the HUD covers
//   assetgen --scene-report FILE
//       one JSON object a line per findable object: how it hides in its 720p scene; prints a
//       summary per level

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tools/assetgen/AppIcon.h"
#include "tools/assetgen/Backgrounds.h"
#include "tools/assetgen/BitmapFonts.h"
#include "tools/assetgen/Codecs.h"
#include "tools/assetgen/ContactSheets.h"
#include "tools/assetgen/EmojiFont.h"
#include "tools/assetgen/Fonts.h"
#include "tools/assetgen/LoadingScreen.h"
#include "tools/assetgen/ObjectPictures.h"
#include "tools/assetgen/Particles.h"
#include "tools/assetgen/Profile.h"
#include "tools/assetgen/SceneReport.h"
#include "tools/assetgen/SeedCatalog.h"
#include "tools/assetgen/ShadedEmoji.h"
#include "tools/assetgen/SheetPacker.h"
#include "tools/assetgen/Sounds.h"
#include "tools/assetgen/TaskPool.h"
#include "tools/assetgen/UiFrames.h"

using namespace assetgen;

namespace {

// An empty path means that mode was not asked for, so `out`, `contactSheets` and `sceneReport`
// double as switches, and one run may set several of them. The thread count falls back to 1
// because `hardware_concurrency()` may return 0 when the platform cannot tell.
struct Options {
    std::string out;
    std::string profiles = "all";
    std::string contactSheets;
    std::string sceneReport;
    double contactScale = 1.0;
    bool contactGuides = false;
    unsigned threads = std::max(1u, std::thread::hardware_concurrency());
};

// Fills `o` from left to right; when an option is repeated, the later value wins. An option that
// needs a value matches only when another argument follows it, so a trailing "--out" drops through
// to the last branch and is reported as incomplete.
bool _parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        bool hasValue = i + 1 < argc;
        if (arg == "--out" && hasValue) {
            o.out = argv[++i];
        } else if (arg == "--profiles" && hasValue) {
            o.profiles = argv[++i];
        } else if (arg == "--contact-sheets" && hasValue) {
            o.contactSheets = argv[++i];
        } else if (arg == "--scene-report" && hasValue) {
            o.sceneReport = argv[++i];
        } else if (arg == "--contact-scale" && hasValue) {
            // `atof` gives 0 for text that is not a number, and the clamp turns that into 0.1; a
            // scale of 5 becomes 2.0. No input gets past this line as zero or negative.
            o.contactScale = std::clamp(std::atof(argv[++i]), 0.1, 2.0);
        } else if (arg == "--contact-guides") {
            o.contactGuides = true;
        } else if (arg == "--threads" && hasValue) {
            // The lower bound is applied while the number is still signed: "-1" becomes 1 here,
            // whereas a direct cast to unsigned would make it a huge thread count. Text that is
            // not a number reads as 0 and also ends as 1.
            o.threads = static_cast<unsigned>(std::max(1, std::atoi(argv[++i])));
        } else {
            std::fprintf(stderr, "assetgen: unknown or incomplete argument '%s'\n", arg.c_str());
            return false;
        }
    }
    // The other options only adjust these three outputs, so a command line such as "--threads 4"
    // alone has nothing to do and gets the usage text.
    if (o.out.empty() && o.contactSheets.empty() && o.sceneReport.empty()) {
        std::fprintf(
            stderr,
            "usage: assetgen --out DIR [--profiles all|2k|1080p|720p|480p] "
            "[--threads N] | --contact-sheets DIR [--contact-scale S] [--contact-guides] | "
            "--scene-report FILE\n");
        return false;
    }
    return true;
}

// Matches `which` against the folder name of each profile, exactly and with case. An unknown name
// yields an empty list after the message is printed; the caller must treat that as a failure.
std::vector<Profile> _chosenProfiles(const std::string& which) {
    std::vector<Profile> chosen;
    for (const Profile& p : allProfiles()) {
        if (which == "all" || which == p.folder) {
            chosen.push_back(p);
        }
    }
    if (chosen.empty()) {
        std::fprintf(stderr, "assetgen: unknown profile '%s' (all, 2k, 1080p, 720p or 480p)\n",
                     which.c_str());
    }
    return chosen;
}

// The largest sheet side a profile allows: the frames of the two sheets need more room than
// two 2048-pixel sheets give above content scale 1.
int _maxSheetSide(double scale) {
    // The small margin above 1 keeps a scale that is 1 apart from rounding on the smaller sheet:
    // 1.0 gives 2048, 1.5 gives 4096.
    return scale > 1.01 ? 4096 : 2048;
}

// Draws the frames of one sheet, each into a picture of its own, then packs them and writes the
// sheet beside its plist. `levelPictures` must already hold the thumbnails of this profile, since
// the frames draw from them.
bool _writeSheet(const std::string& folder, const Profile& p, int sheet,
                 const std::vector<Image>& levelPictures) {
    std::vector<SheetPacker::Item> items;
    for (const UiFrame& f : UiFrames::all(&levelPictures)) {
        if (f.sheet != sheet) {
            continue;
        }
        // Frame sizes are in points, so the picture is sized in pixels for this profile while the
        // canvas gets the same scale; the drawing code can then work in points at any resolution.
        Image picture(pixels(f.width, p.scale), pixels(f.height, p.scale));
        Canvas canvas(picture, p.scale);
        f.draw(canvas);
        items.push_back({f.name, std::move(picture)});
    }
    int w = 0, h = 0;
    // `pack` fills in `w` and `h`, which both the composed picture and the plist need. When the
    // frames do not fit, the job fails before either file is written.
    if (!SheetPacker::pack(items, _maxSheetSide(p.scale), w, h)) {
        return false;
    }
    std::string name = "ui" + std::to_string(sheet);
    // The plist names the picture file, so it is written only once the picture has been.
    return writeWebp(SheetPacker::compose(items, w, h), folder + "/" + name + ".webp", 92) &&
           writeText(SheetPacker::plist(items, w, h, name + ".webp"),
                     folder + "/" + name + ".plist");
}

// Replaces an existing target and creates its folder first. The first error code is not tested on
// its own: if the folder could not be made, the copy fails too and its error is the one reported.
bool _copyFile(const std::string& from, const std::string& to) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(to).parent_path(), ec);
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) {
        std::fprintf(stderr, "assetgen: cannot copy %s to %s: %s\n", from.c_str(), to.c_str(),
                     ec.message().c_str());
        return false;
    }
    return true;
}

// Works in two batches because the sheets contain thumbnails that the background jobs produce.
// Jobs hold references to `levelPictures`, `shaded` and `emoji`, so those locals must outlive both
// batches.
bool _generate(const Options& o) {
    std::vector<Profile> profiles = _chosenProfiles(o.profiles);
    std::unique_ptr<EmojiFont> emoji = EmojiFont::create();
    std::unique_ptr<ShadedEmoji> shaded = ShadedEmoji::open();
    // Everything shared by the jobs is tested before the first folder is created, so a missing
    // font or an unknown profile leaves the output untouched.
    if (profiles.empty() || !emoji || !shaded || !Fonts::bold() || !Fonts::regular()) {
        return false;
    }
    const std::string root = o.out;
    const std::string work = root + "/.work";
    std::error_code ec;
    std::filesystem::create_directories(work, ec);

    // Level thumbnails for the sheets, per profile, filled by the background jobs.
    std::vector<std::vector<Image>> levelPictures(profiles.size(),
                                                  std::vector<Image>(Backgrounds::kLevels));
    std::vector<TaskPool::Job> jobs;
    for (size_t pi = 0; pi < profiles.size(); ++pi) {
        const Profile p = profiles[pi];
        const std::string folder = root + "/" + p.folder;
        for (int level = 1; level <= Backgrounds::kLevels; ++level) {
            jobs.push_back(
                {p.folder + " background " + std::to_string(level), [=, &levelPictures, &shaded] {
                     // The full-size scene lives only as long as this job; just the small copy
                     // stays in memory for the sheets.
                     Image bg = Backgrounds::level(level, p.scale, *shaded);
                     // Each job writes a slot of its own in vectors sized beforehand, so no lock
                     // is needed and nothing is reallocated under another thread. Level 1 of the
                     // second profile goes to `[1][0]`.
                     levelPictures[pi][level - 1] =
                         bg.resized(pixels(198, p.scale), pixels(124, p.scale));
                     return writeJpeg(bg, folder + "/background/" + std::to_string(level) + ".jpg");
                 }});
        }
        for (int level = 1; level <= Backgrounds::kLevels; ++level) {
            jobs.push_back({p.folder + " objects " + std::to_string(level), [=, &shaded] {
                                return ObjectPictures::writeLevel(folder, level, p.scale, *shaded);
                            }});
        }
        jobs.push_back({p.folder + " menu background", [=] {
                            return writeJpeg(Backgrounds::menu(p.scale),
                                             folder + "/background/main.jpg");
                        }});
        jobs.push_back(
            {p.folder + " loading screen", [=] { return LoadingScreen::write(folder, p.scale); }});
        jobs.push_back(
            {p.folder + " bitmap fonts", [=] { return BitmapFonts::write(folder, p.scale); }});
        jobs.push_back({p.folder + " seed catalog",
                        [=, &emoji] { return SeedCatalog::write(folder, p.scale, *emoji); }});
    }
    // From here on the jobs do not depend on a profile: they write below the root once, however
    // many profiles were chosen.
    for (const std::string& name : Sounds::names()) {
        jobs.push_back({"sound " + name, [=] { return Sounds::write(root, name, work); }});
    }
    jobs.push_back({"particles", [=] { return Particles::write(root); }});
    jobs.push_back({"desktop icon", [=] { return AppIcon::write(root); }});
    jobs.push_back({"picture licence", [=] {
                        return _copyFile(
                            HS_PICTURES_LICENCE,
                            root + "/" +
                                std::filesystem::path(HS_PICTURES_LICENCE).filename().string());
                    }});
    jobs.push_back({"TrueType font", [=] {
                        return _copyFile(Fonts::regularPath(), root + "/fonts/eurofurence.ttf");
                    }});
    // This call divides the two batches. If any job failed, some thumbnails may be absent, so no
    // sheet is attempted.
    if (!TaskPool::runAll(jobs, o.threads)) {
        return false;
    }

    // Two jobs per profile, which only read the thumbnails and can therefore share them between
    // threads.
    std::vector<TaskPool::Job> sheets;
    for (size_t pi = 0; pi < profiles.size(); ++pi) {
        for (int sheet : {2, 1}) {
            const Profile p = profiles[pi];
            sheets.push_back({p.folder + " sheet ui" + std::to_string(sheet), [=, &levelPictures] {
                                  return _writeSheet(root + "/" + p.folder, p, sheet,
                                                     levelPictures[pi]);
                              }});
        }
    }
    // The result is kept rather than returned at once, so that the work folder is removed even
    // when a sheet failed. An error while removing it does not change the result.
    bool ok = TaskPool::runAll(sheets, o.threads);
    std::filesystem::remove_all(work, ec);
    return ok;
}

}  // namespace

// Makes one job per level and succeeds only if the whole batch does.
bool contactSheets(const Options& o) {
    std::unique_ptr<ShadedEmoji> emoji = ShadedEmoji::open();
    if (!emoji) {
        return false;
    }
    std::vector<TaskPool::Job> jobs;
    for (int level = 1; level <= Backgrounds::kLevels; ++level) {
        // `level` is captured by value because the loop changes it before the job may run; the
        // options and the emoji are captured by reference and stay alive until `runAll` returns.
        jobs.push_back({"contact sheet " + std::to_string(level), [&, level] {
                            return ContactSheets::write(o.contactSheets, level, o.contactScale,
                                                        *emoji, o.contactGuides);
                        }});
    }
    return TaskPool::runAll(jobs, o.threads);
}

// Runs the requested outputs in a fixed order: resources, contact sheets, scene report. The first
// failure ends the run with 1, so later outputs are then not made; bad arguments give 2.
int main(int argc, char** argv) {
    Options o;
    if (!_parse(argc, argv, o)) {
        return 2;
    }
    if (!o.out.empty() && !_generate(o)) {
        return 1;
    }
    if (!o.contactSheets.empty() && !contactSheets(o)) {
        return 1;
    }
    if (!o.sceneReport.empty()) {
        std::unique_ptr<ShadedEmoji> emoji = ShadedEmoji::open();
        if (!emoji || !SceneReport::write(o.sceneReport, *emoji, o.threads)) {
            return 1;
        }
    }
    return 0;
}
