/*
 * Runs one catalog command per call and returns the exit code: 0 for success, 1 for a failure and
 * 2 for wrong usage. The commands that validate, announce, pack or publish first put the folder
 * through `CatalogCheck`, print what it found and stop on any fault, so nothing is written from a
 * faulty catalog. Past that gate they may read the version and the game ids without testing them
 * again. Serving skips the check and needs only an existing folder.
 */
#include "tools/catalog/CatalogCommands.h"

#include <algorithm>
#include <filesystem>

#include <rapidjson/document.h>

#include "game/moregames/LuCatalog.h"
#include "game/services/LuUtils.h"
#include "tools/catalog/CatalogCheck.h"
#include "tools/catalog/CatalogServer.h"
#include "tools/catalog/SeedArchive.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kUsage =
    "usage: catalog validate DIR\n"
    "       catalog version DIR\n"
    "       catalog seed DIR OUT.zip [--profile 2k|1080p|720p|480p]   (default 720p)\n"
    "       catalog publish DIR SITE   (into SITE/catalog/, beside the web game)\n"
    "       catalog serve DIR --port N   (0 picks a free port)\n"
    "DIR is laid out as the server's /data/android/ folder.\n";

// Where a site folder holds its catalog: the web game's page takes "catalog" beside itself as
// its catalog server's address, and the game asks below it for the server's folder.
constexpr const char* kSiteCatalog = "catalog";

// Returns the exit code so that callers can print the problem and leave in one statement.
int _usage(std::ostream& err, const std::string& problem) {
    err << "catalog: " << problem << "\n" << kUsage;
    return 2;
}

// Prints warnings and faults to the error stream, but only faults make the result 1. The commands
// use this as their gate, which is why they can ignore what the checks themselves return.
int _report(const CatalogCheck& check, std::ostream& err) {
    for (const std::string& warning : check.warnings()) {
        err << "warning: " << warning << "\n";
    }
    for (const std::string& fault : check.faults()) {
        err << "error: " << fault << "\n";
    }
    if (!check.faults().empty()) {
        err << check.faults().size() << " fault(s) in " << check.dir().string() << "\n";
        return 1;
    }
    return 0;
}

// Accepts plain digits only, so signs and spaces fail. Five characters at most keep `stoi` within
// range: "99999" converts and is then refused by the limit of 65535. On a false result `port` may
// already have been changed, so it must not be used.
bool _parsePort(const std::string& text, int& port) {
    if (text.empty() || text.size() > 5 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return false;
    }
    port = std::stoi(text);
    return port <= 65535;
}

}  // namespace

// `args` starts with the command itself, without the program name. Each command matches only with
// its exact number of arguments; a known command with a wrong count ends in the same last line as
// an unknown one.
int CatalogCommands::run(const std::vector<std::string>& args, std::ostream& out,
                         std::ostream& err) {
    if (args.empty()) {
        return _usage(err, "no command");
    }
    const std::string& command = args[0];
    if (command == "validate" && args.size() == 2) {
        return _validate(args[1], out, err);
    }
    if (command == "version" && args.size() == 2) {
        return _version(args[1], out, err);
    }
    if (command == "seed" && (args.size() == 3 || (args.size() == 5 && args[3] == "--profile"))) {
        const std::string profile = args.size() == 5 ? args[4] : "720p";
        const auto& known = CatalogCheck::profiles();
        // The profile becomes a folder name in the source path, so it must be one of the known
        // names before any command code runs.
        if (std::find(known.begin(), known.end(), profile) == known.end()) {
            return _usage(err, "unknown profile \"" + profile + "\"");
        }
        return _seed(args[1], args[2], profile, out, err);
    }
    if (command == "publish" && args.size() == 3) {
        return _publish(args[1], args[2], out, err);
    }
    if (command == "serve" && args.size() == 4 && args[2] == "--port") {
        int port = 0;
        if (!_parsePort(args[3], port)) {
            return _usage(err, "bad port \"" + args[3] + "\"");
        }
        return _serve(args[1], port, out, err);
    }
    return _usage(err, "bad arguments for \"" + command + "\"");
}

// The version can be read below because a missing one, one that is no integer or one beyond 32
// bits would each have left a fault.
int CatalogCommands::_validate(const std::string& dir, std::ostream& out, std::ostream& err) {
    CatalogCheck check(dir);
    check.checkAll();
    if (_report(check, err) != 0) {
        return 1;
    }
    out << dir << ": valid catalog of " << check.gameIds().size() << " game(s), version "
        << check.catalog()["version"].GetInt() << "\n";
    return 0;
}

// Checks the catalog but not the existing version file: that is the file about to be written, and
// an outdated one would otherwise block its own replacement. The pictures are not checked either.
int CatalogCommands::_version(const std::string& dir, std::ostream& out, std::ostream& err) {
    CatalogCheck check(dir);
    check.checkCatalog();
    if (_report(check, err) != 0) {
        err << "manifest-version.js not written: it would announce a faulty catalog\n";
        return 1;
    }
    const int version = check.catalog()["version"].GetInt();
    rapidjson::Document announcement(rapidjson::kObjectType);
    announcement.AddMember("version", version, announcement.GetAllocator());
    const fs::path target = fs::path(dir) / LuCatalog::kVersionFile;
    // The game's own writer: the old file or the new one, never half of one.
    std::string failure;
    if (!LuUtils::getInstance()->saveJsonToFile(announcement, target.string(), &failure)) {
        err << "error: cannot write " << target.string() << ": " << failure << "\n";
        return 1;
    }
    out << target.string() << ": version " << version << "\n";
    return 0;
}

// Packs the catalog and the pictures of one profile. Only that profile has to be complete, so gaps
// in the other folders do not matter here.
int CatalogCommands::_seed(const std::string& dir, const std::string& zip,
                           const std::string& profile, std::ostream& out, std::ostream& err) {
    CatalogCheck check(dir);
    if (check.checkCatalog()) {
        check.checkProfile(profile);
    }
    if (_report(check, err) != 0) {
        err << zip << " not written\n";
        return 1;
    }
    // The game extracts folder entries as folders and never creates a file's folder itself,
    // so "manifest/" comes before the pictures in it.
    SeedArchive archive(zip);
    // Each step runs only if the ones before it worked, here and in the loop below, so
    // `archive.error()` is asked right after the step that failed. The archive is finished only
    // when every file went in.
    bool ok = archive.open() &&
              archive.addFile(LuCatalog::kCatalogFile, fs::path(dir) / LuCatalog::kCatalogFile) &&
              archive.addFolder(LuCatalog::kPictureFolder);
    const fs::path pictures = fs::path(dir) / LuCatalog::kPictureFolder / profile;
    for (const std::string& id : check.gameIds()) {
        for (const std::string& name : {LuCatalog::iconName(id), LuCatalog::featureName(id)}) {
            // The profile folder is dropped inside the archive: for a game "a",
            // "manifest/720p/a-icon.webp" is stored as "manifest/a-icon.webp".
            ok = ok && archive.addFile(LuCatalog::kPictureFolder + name, pictures / name);
        }
    }
    ok = ok && archive.finish();
    if (!ok) {
        err << "error: " << archive.error() << "\n";
        return 1;
    }
    out << zip << ": seed of " << check.gameIds().size() << " game(s) with the " << profile
        << " pictures\n";
    return 0;
}

// Builds the whole tree in a ".new" folder, moves the published one to ".old" and then gives the
// new one its name. The site folder must exist already; it is not created.
int CatalogCommands::_publish(const std::string& dir, const std::string& site, std::ostream& out,
                              std::ostream& err) {
    std::error_code ec;
    if (!fs::is_directory(site, ec)) {
        err << "error: " << site << " is not a folder\n";
        return 1;
    }
    CatalogCheck check(dir);
    if (check.checkCatalog())
        check.checkPictures();
    if (_report(check, err) != 0) {
        err << "nothing published\n";
        return 1;
    }
    // The catalog, its pictures and a version file that announces it, made beside the published
    // one and then put in its place: a reader finds the old catalog or the new one whole.
    const fs::path published = fs::path(site) / kSiteCatalog;
    const fs::path fresh = fs::path(site) / (std::string(kSiteCatalog) + ".new");
    const fs::path old = fs::path(site) / (std::string(kSiteCatalog) + ".old");
    // An interrupted run can leave these two behind. Their names must be free, since a folder
    // cannot be renamed onto one that has content.
    fs::remove_all(fresh, ec);
    fs::remove_all(old, ec);
    // The leading slash has to go: joining a path with an absolute one discards the left side, and
    // the tree would land at the root of the file system instead of below `fresh`.
    const fs::path tree = fresh / std::string(LuCatalog::kServerFolder).substr(1);
    // `create_directories` also returns false when the folder is already there, so its error code
    // is tested instead. The code is shared with the rest of the function and keeps the reason of
    // the first failure for the message.
    auto copy = [&](const fs::path& relative) {
        fs::create_directories((tree / relative).parent_path(), ec);
        return !ec && fs::copy_file(fs::path(dir) / relative, tree / relative, ec);
    };
    bool ok = copy(LuCatalog::kCatalogFile);
    for (const std::string& profile : CatalogCheck::profiles()) {
        // A profile without a folder was only a warning in the check, so it is skipped and not
        // treated as a failed copy.
        if (!fs::is_directory(fs::path(dir) / LuCatalog::kPictureFolder / profile))
            continue;
        for (const std::string& id : check.gameIds()) {
            for (const std::string& name : {LuCatalog::iconName(id), LuCatalog::featureName(id)})
                ok = ok && copy(fs::path(LuCatalog::kPictureFolder) / profile / name);
        }
    }
    const int version = check.catalog()["version"].GetInt();
    // The version file is made from the catalog's own number instead of being copied, so one in
    // the source folder that is absent or outdated has no effect.
    if (ok) {
        rapidjson::Document announcement(rapidjson::kObjectType);
        announcement.AddMember("version", version, announcement.GetAllocator());
        std::string failure;
        ok = LuUtils::getInstance()->saveJsonToFile(
            announcement, (tree / LuCatalog::kVersionFile).string(), &failure);
        if (!ok)
            err << "error: " << failure << "\n";
    }
    // On a first publish there is nothing to move aside. The second rename runs only if the first
    // one left no error.
    if (ok && fs::exists(published, ec))
        fs::rename(published, old, ec);
    if (ok && !ec)
        fs::rename(fresh, published, ec);
    if (!ok || ec) {
        // Printed before the clean-up, because the calls below reuse `ec` and would overwrite the
        // reason.
        err << "error: cannot publish into " << published.string()
            << (ec ? ": " + ec.message() : std::string()) << "\n";
        if (fs::exists(old) && !fs::exists(published))
            fs::rename(old, published, ec);  // the old catalog stays published
        fs::remove_all(fresh, ec);
        return 1;
    }
    // The previous catalog is deleted only once the new one is in place. If that fails, the
    // publish still counts as done, and the next run removes the leftover.
    fs::remove_all(old, ec);
    out << published.string() << ": version " << version << " of " << check.gameIds().size()
        << " game(s)\n";
    return 0;
}

int CatalogCommands::_serve(const std::string& dir, int port, std::ostream& out,
                            std::ostream& err) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        err << "error: " << dir << " is not a folder\n";
        return 1;
    }
    CatalogServer server(dir);
    // `bound` is the port really in use, which differs from `port` when 0 was given; a negative
    // value means failure.
    const int bound = server.bind(port);
    if (bound < 0) {
        err << "error: cannot listen on 127.0.0.1:" << port << "\n";
        return 1;
    }
    // `std::endl` flushes, so a program that reads this output learns the port before `listen`
    // takes over.
    out << "serving " << dir << " at http://127.0.0.1:" << bound << "/data/android/" << std::endl;
    return server.listen() ? 0 : 1;
}
