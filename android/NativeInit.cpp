/*
 * Sends the engine's log to logcat, makes sure an application object exists and gives the plug-ins
 * the Java virtual machine. On Android the log sink goes in first, so that what the later steps
 * log, such as a failure to get the virtual machine, reaches logcat.
 */
#include "android/NativeInit.h"

#include "engine/core/Log.h"
#include "engine/runtime/ApplicationFactory.h"
#include "engine/platform/Plugins.h"

#ifdef __ANDROID__
#include <android/log.h>
#endif

namespace {

#ifdef __ANDROID__
void _sendLogToAndroid() {
    engine::setLogSink([](engine::LogLevel level, const std::string& tag, const std::string& line) {
        // Indexed by the numeric value of the level, so the order here must stay that of the
        // LogLevel enumeration.
        static const int priorities[] = {ANDROID_LOG_DEBUG, ANDROID_LOG_INFO, ANDROID_LOG_WARN,
                                         ANDROID_LOG_ERROR};
        __android_log_write(priorities[static_cast<int>(level)], tag.c_str(), line.c_str());
    });
}
#endif

}  // namespace

extern "C" JNIEXPORT void JNICALL
Java_com_hollowseek_game_HollowseekActivity_nativeInit(JNIEnv* env, jobject /*activity*/) {
#ifdef __ANDROID__
    _sendLogToAndroid();
#endif
    engine::logAt(engine::LogLevel::DEBUG, "main", "%s", __func__);

    // Kept for the life of the process; a shell that calls the hook again gets the same one.
    static std::unique_ptr<engine::Application> application;
    if (!engine::Application::getInstance())
        application = engine::createApplication();

    JavaVM* vm = nullptr;
    if (env->GetJavaVM(&vm) == JNI_OK) {
        engine::Plugins::getInstance()->setJavaVM(vm);
    } else {
        engine::logAt(engine::LogLevel::ERROR, "main", "no Java virtual machine for the plug-ins");
    }
}
