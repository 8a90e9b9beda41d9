#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace engine {

// Resources that arrive after the program has started, in named groups: a page fetches a level's
// pictures while the player reads the menu. The shell installs a source that brings a group in
// and answers with arrived(); without a source every group is in already, as a desktop's or a
// phone's resources are on disk. Main thread.
class ResourceGroups {
public:
    class Source {
    public:
        virtual ~Source() = default;
        // Brings `group` under the resource root and then calls arrived(group). Asked once per
        // group ahead of its use (`needed` false) and once more when something waits for it,
        // which should come before every group only fetched ahead. A source retries a failed
        // fetch itself.
        virtual void fetch(const std::string& group, bool needed) = 0;
    };

    static ResourceGroups* getInstance();

    void setSource(std::unique_ptr<Source> source);

    bool isIn(const std::string& group) const;
    // Runs `ready` once `group` is in: at once when it is, else in the frame after it arrives.
    void whenIn(const std::string& group, std::function<void()> ready);
    // Asks for `group` ahead of its use, with nothing waiting for it.
    void fetchAhead(const std::string& group);

    // The source's answer: `group`'s files are in place.
    void arrived(const std::string& group);

private:
    std::unique_ptr<Source> _source;
    std::set<std::string> _in;
    std::set<std::string> _askedAhead;
    std::set<std::string> _needed;
    std::map<std::string, std::vector<std::function<void()>>> _waiters;
};

}  // namespace engine
