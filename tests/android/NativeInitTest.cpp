/*
 * Starts a Java virtual machine inside the test process and calls the activity's native hook twice
 * by hand. The first call must create the Application and pass the machine to Plugins; the second
 * must leave that Application in place. A log sink collects lines during the calls, and they are
 * counted once the Java thread has joined. Where JNI is not available, a test of the same name is
 * skipped instead.
 */
#include <gtest/gtest.h>

#ifdef HS_HAVE_JNI

#include "android/NativeInit.h"
#include "engine/core/Log.h"
#include "engine/runtime/Application.h"
#include "engine/platform/Plugins.h"

#include <mutex>
#include <thread>
#include <tuple>

// The virtual machine takes faults on purpose (null checks, safepoints) and keeps its own
// memory: the sanitizer must let its signal handlers be and not count its heap as leaks.
extern "C" const char* __asan_default_options() {
    return "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:allow_user_segv_handler=1:"
           "detect_leaks=0";
}

namespace {

using LogEntry = std::tuple<engine::LogLevel, std::string, std::string>;

TEST(AndroidNativeInit, LogsCreatesTheApplicationAndHandsOverTheVirtualMachine) {
    std::mutex mutex;
    std::vector<LogEntry> logged;
    engine::setLogSink([&](engine::LogLevel level, const std::string& tag, const std::string& l) {
        std::lock_guard lock(mutex);
        logged.emplace_back(level, tag, l);
    });

    // Not on the process's first thread: the virtual machine wants a thread it can guard.
    std::thread java([&] {
        JavaVMOption options[] = {{const_cast<char*>("-Xrs"), nullptr},
                                  {const_cast<char*>("-Xmx64m"), nullptr},
                                  {const_cast<char*>("-XX:+UseSerialGC"), nullptr}};
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = std::size(options);
        args.options = options;
        // An option the machine does not know makes its creation fail instead of being passed
        // over.
        args.ignoreUnrecognized = JNI_FALSE;
        JavaVM* vm = nullptr;
        JNIEnv* env = nullptr;
        // A failed assertion here returns from the lambda only; the test still joins the thread
        // and counts the lines.
        ASSERT_EQ(JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args), JNI_OK);

        jclass objectClass = env->FindClass("java/lang/Object");
        // AllocObject runs no constructor; the hook just needs some object in the activity's
        // place.
        jobject activity = env->AllocObject(objectClass);
        ASSERT_NE(activity, nullptr);
        EXPECT_EQ(engine::Application::getInstance(), nullptr);

        Java_com_hollowseek_game_HollowseekActivity_nativeInit(env, activity);
        engine::Application* application = engine::Application::getInstance();
        EXPECT_NE(application, nullptr);
        EXPECT_EQ(engine::Plugins::getInstance()->getJavaVM(), static_cast<void*>(vm));

        Java_com_hollowseek_game_HollowseekActivity_nativeInit(env, activity);
        EXPECT_EQ(engine::Application::getInstance(), application) << "made once per process";
        vm->DestroyJavaVM();
    });
    java.join();
    // The sink holds references to this test's locals, so it has to go before they do.
    engine::setLogSink(nullptr);

    const LogEntry hookLine{engine::LogLevel::DEBUG, "main",
                            "Java_com_hollowseek_game_HollowseekActivity_nativeInit"};
    // Two lines for two calls: the hook logs even when the application already exists.
    EXPECT_EQ(std::count(logged.begin(), logged.end(), hookLine), 2);
}

}  // namespace

#else

TEST(AndroidNativeInit, LogsCreatesTheApplicationAndHandsOverTheVirtualMachine) {
    GTEST_SKIP() << "no JDK with JNI headers was found when this was configured";
}

#endif
