#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/testing/ProgramProcess.h"
#include "engine/testing/TempDir.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kAppId = "com.hollowseek.hollowseek";

struct CommandRun {
    int status = -1;
    std::string out;  // standard output, with standard error unless it goes to `errorFile`
};

CommandRun run(const std::string& binary, const std::vector<std::string>& arguments,
               const std::vector<std::string>& environment = {},
               const std::string& errorFile = {}) {
    test_program::ProgramProcess process(binary, {arguments, environment, errorFile});
    process.closeInput();
    CommandRun result;
    result.status = process.wait(120);
    result.out = process.output();
    return result;
}

std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

// The value of `key` in the desktop entry's main group.
std::string desktopEntryValue(const fs::path& file, const std::string& key) {
    std::istringstream lines(engine::TempDir::read(file));
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(key + "=", 0) == 0)
            return line.substr(key.size() + 1);
    return {};
}

const rapidjson::Value* named(const rapidjson::Value& node, const std::string& name) {
    if (name == node["name"].GetString())
        return &node;
    for (const rapidjson::Value& child : node["children"].GetArray())
        if (const rapidjson::Value* found = named(child, name))
            return found;
    return nullptr;
}

// The packages cpack makes from this build tree, unpacked with dpkg-deb into a scratch root as
// the package manager would lay them out under "/" (never into the system).
class DebianPackages : public testing::Test {
protected:
    void SetUp() override {
        const CommandRun made = run(HS_CPACK, {"--config", HS_CPACK_CONFIG, "-B", output.string()});
        ASSERT_EQ(made.status, 0) << made.out;
        for (const fs::directory_entry& entry : fs::directory_iterator(output)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("hollowseek_", 0) == 0 && entry.path().extension() == ".deb")
                program = entry.path();
            else if (name.rfind("hollowseek-data_", 0) == 0 && entry.path().extension() == ".deb")
                data = entry.path();
        }
        ASSERT_FALSE(program.empty() || data.empty()) << made.out;
    }

    void unpack() {
        for (const fs::path& package : {program, data}) {
            const CommandRun unpacked = run(HS_DPKG_DEB, {"-x", package.string(), root.string()});
            ASSERT_EQ(unpacked.status, 0) << unpacked.out;
        }
    }

    std::string field(const fs::path& package, const std::string& name) {
        return trimmed(run(HS_DPKG_DEB, {"-f", package.string(), name}).out);
    }

    engine::TempDir temp{"hs-package"};
    const fs::path output = temp.root() / "packages";
    const fs::path root = temp.root() / "root";
    fs::path program, data;
};

}  // namespace

// The program, unpacked away from any build tree and started with no --resources, finds the art
// in the data folder beside it and shows the loading scene's logo at its size.
TEST_F(DebianPackages, UnpackedIntoAScratchRootTheProgramStartsOnItsOwnArt) {
    ASSERT_NO_FATAL_FAILURE(unpack());
    const fs::path usr = root / "usr";
    const fs::path binary = usr / "bin" / "hollowseek";
    ASSERT_TRUE(fs::exists(binary));
    EXPECT_TRUE(fs::exists(usr / "share/hollowseek/fonts/eurofurence.ttf"));
    // The shaded pictures' licence travels with the art drawn from them.
    EXPECT_NE(engine::TempDir::read(usr / "share/hollowseek/LICENSE-fluent-emoji-3d.txt")
                  .find("Copyright (c) Microsoft Corporation"),
              std::string::npos);
    // The generator's stamp and work folder and the icons' source stay out of the art.
    for (const fs::directory_entry& art : fs::directory_iterator(usr / "share/hollowseek")) {
        const std::string name = art.path().filename().string();
        EXPECT_TRUE(name.front() != '.' && name != "icons") << name;
    }

    // The desktop entry names the installed icon; the metainfo names the entry.
    const fs::path entry = usr / "share/applications" / (std::string(kAppId) + ".desktop");
    ASSERT_TRUE(fs::exists(entry));
    EXPECT_EQ(desktopEntryValue(entry, "Exec"), "hollowseek");
    const std::string icon = desktopEntryValue(entry, "Icon");
    EXPECT_EQ(icon, kAppId);
    for (const char* side : {"64x64", "128x128", "256x256"})
        EXPECT_TRUE(fs::exists(usr / "share/icons/hicolor" / side / "apps" / (icon + ".png")))
            << side;
    const std::string metainfo =
        engine::TempDir::read(usr / "share/metainfo" / (std::string(kAppId) + ".metainfo.xml"));
    EXPECT_NE(metainfo.find("<launchable type=\"desktop-id\">" + entry.filename().string() +
                            "</launchable>"),
              std::string::npos);
    EXPECT_NE(metainfo.find("<release version=\"" HS_PROJECT_VERSION "\""), std::string::npos)
        << "the metainfo's releases lack this version";

    std::ofstream(temp.root() / "lsan.supp") << "leak:libfontconfig\n";
    std::ofstream(temp.root() / "script.txt") << "frames 3\ndump\nquit\n";
    const CommandRun started =
        run(binary.string(),
            {"--headless", "--writable", (temp.root() / "data").string(), "--catalog-url",
             "http://127.0.0.1:9", "--script", (temp.root() / "script.txt").string()},
            {"LSAN_OPTIONS=suppressions=" + (temp.root() / "lsan.supp").string()},
            (temp.root() / "errors.txt").string());
    const std::string errors = engine::TempDir::read(temp.root() / "errors.txt");
    ASSERT_EQ(started.status, 0) << started.out << errors;
    rapidjson::Document dump;
    dump.Parse(started.out.c_str());
    ASSERT_TRUE(dump.IsObject()) << started.out;
    ASSERT_FALSE(dump["children"].Empty());
    EXPECT_STREQ(dump["children"][0]["type"].GetString(), "LoadingScene");
    const rapidjson::Value* logo = named(dump, "logo");
    ASSERT_NE(logo, nullptr) << started.out << errors;
    EXPECT_STREQ((*logo)["picture"].GetString(), "logo.png");
    const auto& box = (*logo)["bbox"];
    EXPECT_FLOAT_EQ(box[2].GetFloat() - box[0].GetFloat(), 660);
    EXPECT_FLOAT_EQ(box[3].GetFloat() - box[1].GetFloat(), 240);
}

// dpkg-shlibdeps names the libraries whose symbols the program uses (zlib and FreeType come
// through minizip, SDL2_ttf and fontconfig); the font it asks fontconfig for, the opener of
// addresses and the art are named by hand.
TEST_F(DebianPackages, TheProgramDependsOnWhatItLoadsAndOnItsArt) {
    EXPECT_EQ(field(program, "Package"), "hollowseek");
    EXPECT_EQ(field(program, "Version"), HS_PROJECT_VERSION);
    EXPECT_EQ(field(program, "Section"), "games");
    EXPECT_NE(field(program, "Architecture"), "all");
    EXPECT_EQ(field(data, "Package"), "hollowseek-data");
    EXPECT_EQ(field(data, "Architecture"), "all");

    const std::string depends = field(program, "Depends");
    // "a (>= 1), b | c" names a, b and c.
    std::set<std::string> names;
    std::istringstream alternatives(depends);
    for (std::string alternative; std::getline(alternatives, alternative, ',');) {
        std::replace(alternative.begin(), alternative.end(), '|', ' ');
        std::istringstream words(alternative);
        for (std::string word; words >> word;)
            if (word.front() != '(' && word.back() != ')')
                names.insert(word);
    }
    for (const char* needed :
         {"hollowseek-data", "libsdl2-2.0-0", "libsdl2-image-2.0-0", "libsdl2-mixer-2.0-0",
          "libsdl2-ttf-2.0-0", "libcurl4", "libsqlite3-0", "libpugixml1v5", "libwebp7",
          "libminizip1", "libfontconfig1", "fonts-roboto-unhinted", "xdg-utils"})
        EXPECT_TRUE(names.count(needed)) << needed << " missing from: " << depends;
    EXPECT_NE(depends.find("hollowseek-data (= " HS_PROJECT_VERSION ")"), std::string::npos)
        << depends;
}

TEST(DesktopIntegration, TheDesktopEntryAndTheMetainfoAreValid) {
    const fs::path share = fs::path(HS_SOURCE_DIR) / "desktop/share";
    const CommandRun entry =
        run(HS_DESKTOP_FILE_VALIDATE, {(share / (std::string(kAppId) + ".desktop")).string()});
    EXPECT_EQ(entry.status, 0) << entry.out;
    EXPECT_EQ(trimmed(entry.out), "");  // warnings and hints too
    const CommandRun metainfo =
        run(HS_APPSTREAMCLI, {"validate", "--no-net", "--pedantic",
                              (share / (std::string(kAppId) + ".metainfo.xml")).string()});
    EXPECT_EQ(metainfo.status, 0) << metainfo.out;
    EXPECT_NE(metainfo.out.find("Validation was successful."), std::string::npos) << metainfo.out;
}
