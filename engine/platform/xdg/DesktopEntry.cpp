/*
 * Turns an application id into its desktop entry, and the entry's Exec text into an argument list.
 * find checks the id and tries the folders in order, and the first file that _read can open
 * settles the answer, even if that answer is nothing. Exec text is decoded in two steps that must
 * keep their order: _read undoes the string escapes, and splitExec later undoes the quoting and
 * drops the field codes.
 */
#include "engine/platform/xdg/DesktopEntry.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace engine {

namespace {

// Keeps the id a plain file name, since find pastes it into a path: "org.foo.Game" passes, while
// ".foo", "a..b" and "a/b" do not.
bool _isEntryId(const std::string& id) {
    return !id.empty() && id[0] != '.' && id.find("..") == std::string::npos &&
           std::all_of(id.begin(), id.end(), [](unsigned char c) {
               // The parameter is an unsigned char because isalnum is undefined for negative
               // values, which a plain char may have.
               return std::isalnum(c) || c == '.' || c == '_' || c == '-';
           });
}

// An unset variable and an empty one look the same, and applicationFolders uses its defaults for
// both.
std::string _env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// "  a b " gives "a b": first is 2, the last kept index is 4, so 3 characters are taken. The \r
// takes care of files with Windows line ends.
std::string _trim(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The escapes of a string value: \s \n \t \r \\ (an unknown one is kept as it stands).
std::string _unescapeValue(const std::string& value) {
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept.
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        // Steps over the escaped character too, so two backslashes followed by an s give a
        // backslash and an s, not a space.
        switch (value[++i]) {
            case 's':
                out += ' ';
                break;
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case '\\':
                out += '\\';
                break;
            default:
                out += '\\';
                out += value[i];
        }
    }
    return out;
}

}  // namespace

std::vector<std::string> DesktopEntry::applicationFolders() {
    std::vector<std::string> bases;
    std::string dataHome = _env("XDG_DATA_HOME");
    if (dataHome.empty() && !_env("HOME").empty())
        dataHome = _env("HOME") + "/.local/share";
    // Comes first because the user's folder has priority. It may be empty when HOME is missing
    // too; the loop below drops it then.
    bases.push_back(dataHome);
    std::string dataDirs = _env("XDG_DATA_DIRS");
    if (dataDirs.empty())
        dataDirs = "/usr/local/share:/usr/share";
    std::istringstream dirs(dataDirs);
    for (std::string dir; std::getline(dirs, dir, ':');)
        bases.push_back(dir);

    std::vector<std::string> folders;
    for (std::string& base : bases) {
        // Relative entries are invalid in these variables and are ignored.
        if (base.empty() || base[0] != '/')
            continue;
        // "/usr/share//" becomes "/usr/share"; the size test keeps a lone "/" from vanishing.
        while (base.size() > 1 && base.back() == '/')
            base.pop_back();
        folders.push_back(base + "/applications");
    }
    return folders;
}

std::optional<DesktopEntry> DesktopEntry::find(const std::string& id) {
    if (!_isEntryId(id)) {
        log("DesktopEntry: \"%s\" is not an application id", id.c_str());
        return std::nullopt;
    }
    for (const std::string& folder : applicationFolders()) {
        bool decided = false;
        auto entry = _read(folder + "/" + id + ".desktop", decided);
        // Tells a missing file, where the search goes on, from a rejected one, where it stops with
        // nothing.
        if (decided)
            return entry;
    }
    return std::nullopt;
}

// `decided` is set when the file exists: a hidden entry there hides the ones in later folders.
std::optional<DesktopEntry> DesktopEntry::_read(const std::string& path, bool& decided) {
    std::ifstream in(path);
    if (!in)
        return std::nullopt;
    decided = true;
    DesktopEntry entry;
    entry._path = path;
    std::string type;
    bool hidden = false;
    bool inMainGroup = false;
    for (std::string line; std::getline(in, line);) {
        line = _trim(line);
        if (line.empty() || line[0] == '#')
            continue;
        if (line[0] == '[') {
            // Other groups, such as those for extra actions, may have an Exec of their own, which
            // must not replace the main one.
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        // Splits at the first '=' only, so "Exec=env A=1 game" keeps "env A=1 game" as its value.
        const size_t equals = line.find('=');
        if (!inMainGroup || equals == std::string::npos)
            continue;
        const std::string key = _trim(line.substr(0, equals));
        const std::string value = _trim(line.substr(equals + 1));
        if (key == "Type") {
            type = value;
        } else if (key == "Hidden") {
            hidden = value == "true";
        } else if (key == "Exec") {
            entry._exec = _unescapeValue(value);
        } else if (key == "Categories") {
            std::istringstream list(value);
            for (std::string category; std::getline(list, category, ';');) {
                if (!category.empty())
                    entry._categories.push_back(_trim(category));
            }
        }
    }
    // An entry without a Type line is refused as well, as type is still empty.
    if (hidden || type != "Application")
        return std::nullopt;
    return entry;
}

bool DesktopEntry::hasCategory(const std::string& category) const {
    return std::find(_categories.begin(), _categories.end(), category) != _categories.end();
}

// Walks the text once, collecting one argument at a time: game "a b" --f=%f %U becomes game, a b
// and --f=. The result is empty when a quote is left open.
std::vector<std::string> DesktopEntry::splitExec(const std::string& exec) {
    std::vector<std::string> argv;
    std::string current;
    bool inToken = false;    // something (even an empty quoted text) belongs to this argument
    bool onlyCodes = false;  // the argument so far was field codes only: dropped when it ends
    auto endToken = [&] {
        // Drops an argument made only of field codes, such as %U, but keeps an empty quoted one,
        // which clears onlyCodes.
        if (inToken && !(onlyCodes && current.empty()))
            argv.push_back(current);
        current.clear();
        inToken = onlyCodes = false;
    };
    for (size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (c == ' ' || c == '\t') {
            endToken();
        } else if (c == '"') {
            inToken = true;
            onlyCodes = false;
            // Quotes do not end an argument: x"b c"y is the single argument xb cy. The loop stops
            // on the closing quote, and the outer loop steps past it.
            for (++i; i < exec.size() && exec[i] != '"'; ++i) {
                // Inside quotes a backslash vanishes only before a double quote, backquote, dollar
                // sign or backslash; before anything else it stays.
                if (exec[i] == '\\' && i + 1 < exec.size() &&
                    std::string("\"`$\\").find(exec[i + 1]) != std::string::npos)
                    ++i;
                current += exec[i];
            }
            if (i >= exec.size()) {
                log("DesktopEntry: unterminated quote in Exec \"%s\"", exec.c_str());
                return {};
            }
        } else if (c == '%' && i + 1 < exec.size()) {
            // Skips the code's letter along with the percent sign. Only a doubled sign leaves
            // text, so 100%% gives 100%. A percent sign at the very end takes the last branch and
            // is kept.
            if (exec[++i] == '%') {
                current += '%';
                onlyCodes = false;
            } else if (!inToken) {
                // Set only when a code opens the argument; any ordinary character or quote after
                // it clears the flag again.
                onlyCodes = true;
            }
            inToken = true;
        } else {
            current += c;
            inToken = true;
            onlyCodes = false;
        }
    }
    // The last argument has no blank after it to end it.
    endToken();
    return argv;
}

}  // namespace engine
