#pragma once

#include <jni.h>

#include <string>

// The test process's one Java VM, created before the first test with the test's Java classes on its class
// path, checked JNI on, and registered with the engine.

/// The main thread's environment.
JNIEnv* jvmEnv();

/// Everything the VM printed (checked-JNI warnings included) since the last take.
std::string takeJvmOutput();

/// The stand-in ad class: the calls it saw since the last take ("a,b,c"), and the height it reports.
std::string takeJavaCalls();
void setJavaBannerHeight(int pixels);

/// A static int field of a test class.
int javaStaticInt(const char* className, const char* field);
