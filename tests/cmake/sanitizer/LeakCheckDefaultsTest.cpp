#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>

// The leak check at exit scans every live thread, its dynamic TLS blocks included. A block that
// lands 16 bytes past a page boundary is the one the sanitizer runtime's TLS hook misreads (see
// cmake/sanitizer/LeakCheckDefaults.cpp). Each test makes one in a thread that is still alive at
// exit, as the graphics driver's threads can be, and sees how the check ends.
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kLeakChecked = true;
#else
constexpr bool kLeakChecked = false;
#endif

using BlockOf = void** (*)();

// Starts threads until one's block of the module lands where the hook misreads it, stores the
// only pointer to a heap allocation in that block and leaves the thread waiting for good.
// False when the module does not load or no block landed there.
bool leaveAThreadWithAMisreadBlock() {
    void* module = dlopen(DYNAMIC_TLS_MODULE, RTLD_NOW);
    const auto blockOf = module ? reinterpret_cast<BlockOf>(dlsym(module, "threadBlock")) : nullptr;
    for (int attempt = 0; blockOf && attempt < 10000; ++attempt) {
        std::promise<bool> placed;
        std::future<bool> misread = placed.get_future();
        std::thread thread([&placed, blockOf] {
            void** block = blockOf();
            const bool there = reinterpret_cast<uintptr_t>(block) % 4096 == 16;
            if (there)
                block[0] = new char[64];  // reachable through this block alone
            placed.set_value(there);
            while (there)
                pause();
        });
        if (misread.get()) {
            thread.detach();
            return true;
        }
        thread.join();
    }
    std::fprintf(stderr, "%s\n",
                 blockOf ? "no thread-local block landed where the hook misreads it" : dlerror());
    return false;
}

char* volatile lost;  // written so that the leaked allocation is not optimised away

bool failed(int status) {
    return WIFEXITED(status) && WEXITSTATUS(status) != 0;
}

TEST(LeakCheckDefaults, TheCheckAtExitSurvivesAThreadsBlockWhereTheHookMisreadsIt) {
    if (!kLeakChecked)
        GTEST_SKIP() << "a build without the sanitizers has no leak check";
    // The allocation the block holds counts as reachable: no leak is reported either.
    EXPECT_EXIT(std::exit(leaveAThreadWithAMisreadBlock() ? 0 : 3), testing::ExitedWithCode(0),
                "^$");
}

TEST(LeakCheckDefaults, ALeakBesideSuchABlockIsStillReported) {
    if (!kLeakChecked)
        GTEST_SKIP() << "a build without the sanitizers has no leak check";
    EXPECT_EXIT(
        {
            if (!leaveAThreadWithAMisreadBlock())
                std::exit(3);
            // Made and dropped on a thread that has ended, so no stack still points at it.
            std::thread([] {
                lost = new char[32];
                lost = nullptr;
            }).join();
            std::exit(0);
        },
        failed, "detected memory leaks");
}

}  // namespace
