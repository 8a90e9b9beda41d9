#pragma once

#include <jni.h>

// The native initialisation hook. The platform shell's activity declares it as
// `private native void nativeInit();` and calls it once, before the engine starts: it logs its
// name under the tag "main", creates the application object and hands the Java virtual machine
// to the plug-in facility.
extern "C" JNIEXPORT void JNICALL
Java_com_hollowseek_game_HollowseekActivity_nativeInit(JNIEnv* env, jobject activity);
