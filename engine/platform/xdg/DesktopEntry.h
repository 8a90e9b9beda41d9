#pragma once

#include <optional>
#include <string>
#include <vector>

namespace engine {

// A freedesktop application entry ("<id>.desktop"), looked up in the XDG application folders:
// $XDG_DATA_HOME/applications first (default ~/.local/share), then each of $XDG_DATA_DIRS
// (default /usr/local/share:/usr/share). The first folder holding the id decides.
class DesktopEntry {
public:
    // Nothing when no folder has the entry, when the first one found is hidden (deleted by the
    // user), not an application, invalid (a repeated key or group, not a regular file, over
    // 64 KiB) or names in TryExec a program that is not installed, or when `id` is not a plain
    // entry id (no '/', no "..").
    static std::optional<DesktopEntry> find(const std::string& id);
    static std::vector<std::string> applicationFolders();

    const std::string& getPath() const { return _path; }
    // Whether its Categories list names `category` exactly.
    bool hasCategory(const std::string& category) const;
    // The Exec line as a program and its arguments, with the field codes removed; empty when
    // the entry has none, it is malformed, or its program is not installed.
    std::vector<std::string> getCommand() const;

    // Whether `name` is an executable regular file: an absolute path, or a name found in $PATH.
    static bool isProgram(const std::string& name);

    // Splits an Exec value by the desktop-entry quoting rules (after the string escapes).
    static std::vector<std::string> splitExec(const std::string& exec);

private:
    static std::optional<DesktopEntry> _read(const std::string& path, bool& decided);

    std::string _path;
    std::string _exec;
    std::vector<std::string> _categories;
};

}  // namespace engine
