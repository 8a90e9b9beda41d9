/*
 * Runs a list of jobs on several threads that draw from one atomic index, so each job is taken
 * once and a failed job does not stop the rest.
 */
#include "tools/assetgen/TaskPool.h"

#include <cstdio>

namespace assetgen {

bool TaskPool::runAll(std::vector<Job>& jobs, unsigned threads) {
    std::atomic<size_t> next{0};
    std::atomic<bool> ok{true};
    auto worker = [&] {
        for (size_t i = next++; i < jobs.size(); i = next++) {
            if (!jobs[i].run()) {
                std::fprintf(stderr, "assetgen: %s failed\n", jobs[i].name.c_str());
                ok = false;
            }
        }
    };
    std::vector<std::thread> pool;
    // The calling thread works too, so one fewer is started; 0 and 1 both start none.
    for (unsigned t = 1; t < std::max(1u, threads); ++t) {
        pool.emplace_back(worker);
    }
    worker();
    for (auto& t : pool) {
        t.join();
    }
    return ok;
}

}  // namespace assetgen
