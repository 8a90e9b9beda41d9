#include "engine/platform/xdg/DesktopEntry.h"

#include "engine/core/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <set>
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

// Far more than any real entry holds: the bound on what a catalog's package name can make the
// start read.
constexpr size_t kMaxEntryBytes = 64 * 1024;

enum class FileRead { ABSENT, REFUSED, READ };

// The text of an entry file. Only a regular file of at most kMaxEntryBytes is read: the id comes
// from a downloaded catalog, and a FIFO by that name would block the start for good while a link
// to a device such as /dev/zero would never end. Opening does not block, so a FIFO is only
// looked at.
FileRead _readEntryFile(const std::string& path, std::string& text) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return FileRead::ABSENT;
    struct stat status;
    FileRead result = FileRead::READ;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        log("DesktopEntry: %s is not a regular file; counted as not installed", path.c_str());
        result = FileRead::REFUSED;
    } else {
        char buffer[8192];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                log("DesktopEntry: cannot read %s (%s); counted as not installed", path.c_str(),
                    std::strerror(errno));
                result = FileRead::REFUSED;
                break;
            }
            if (n == 0)
                break;
            text.append(buffer, static_cast<size_t>(n));
            if (text.size() > kMaxEntryBytes) {
                log("DesktopEntry: %s is larger than %zu bytes; counted as not installed",
                    path.c_str(), kMaxEntryBytes);
                result = FileRead::REFUSED;
                break;
            }
        }
    }
    ::close(fd);
    return result;
}

}  // namespace

bool DesktopEntry::isProgram(const std::string& name) {
    auto executable = [](const std::string& path) {
        struct stat status;
        return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
               ::access(path.c_str(), X_OK) == 0;
    };
    if (name.empty())
        return false;
    if (name[0] == '/')
        return executable(name);
    if (name.find('/') != std::string::npos)
        return false;  // neither absolute nor a name to look up: it would depend on our folder
    std::string path = _env("PATH");
    if (path.empty())
        path = "/usr/local/bin:/usr/bin:/bin";
    std::istringstream dirs(path);
    for (std::string dir; std::getline(dirs, dir, ':');) {
        if (!dir.empty() && dir[0] == '/' && executable(dir + "/" + name))
            return true;
    }
    return false;
}

std::vector<std::string> DesktopEntry::getCommand() const {
    std::vector<std::string> command = splitExec(_exec);
    if (!command.empty() && !isProgram(command[0])) {
        log("DesktopEntry: %s starts %s, which is not an installed program", _path.c_str(),
            command[0].c_str());
        command.clear();
    }
    return command;
}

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

// `decided` is set when the file exists: a hidden or invalid entry there hides the ones in later
// folders, as the first entry of an id always decides.
std::optional<DesktopEntry> DesktopEntry::_read(const std::string& path, bool& decided) {
    std::string text;
    const FileRead read = _readEntryFile(path, text);
    if (read == FileRead::ABSENT)
        return std::nullopt;
    decided = true;
    if (read == FileRead::REFUSED)
        return std::nullopt;
    DesktopEntry entry;
    entry._path = path;
    std::string type, tryExec;
    bool hidden = false;
    bool inMainGroup = false;
    std::set<std::string> groups, keys;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        line = _trim(line);
        if (line.empty() || line[0] == '#')
            continue;
        if (line[0] == '[') {
            inMainGroup = line == "[Desktop Entry]";
            if (!groups.insert(line).second) {
                log("DesktopEntry: %s repeats the group %s; an invalid entry, counted as not "
                    "installed",
                    path.c_str(), line.c_str());
                return std::nullopt;
            }
            continue;
        }
        const size_t equals = line.find('=');
        if (!inMainGroup || equals == std::string::npos)
            continue;
        const std::string key = _trim(line.substr(0, equals));
        const std::string value = _trim(line.substr(equals + 1));
        if (!keys.insert(key).second) {
            log("DesktopEntry: %s repeats the key %s; an invalid entry, counted as not installed",
                path.c_str(), key.c_str());
            return std::nullopt;
        }
        if (key == "Type") {
            type = value;
        } else if (key == "Hidden") {
            hidden = value == "true";
        } else if (key == "Exec") {
            entry._exec = _unescapeValue(value);
        } else if (key == "TryExec") {
            tryExec = _unescapeValue(value);
        } else if (key == "Categories") {
            std::istringstream list(value);
            for (std::string category; std::getline(list, category, ';');) {
                if (!category.empty())
                    entry._categories.push_back(_trim(category));
            }
        }
    }
    if (hidden || type != "Application")
        return std::nullopt;
    if (!tryExec.empty() && !isProgram(tryExec)) {
        log("DesktopEntry: %s tries %s, which is not an installed program; counted as not "
            "installed",
            path.c_str(), tryExec.c_str());
        return std::nullopt;
    }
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
