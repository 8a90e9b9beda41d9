#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace assetgen {

// Runs independent jobs on a few threads; each job reports success. Jobs are taken in the
// order given, so put the longest first.
class TaskPool {
public:
    struct Job {
        std::string name;
        std::function<bool()> run;
    };

    // True when every job succeeded; failed job names go to stderr.
    static bool runAll(std::vector<Job>& jobs, unsigned threads);
};

}  // namespace assetgen
