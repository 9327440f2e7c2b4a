#pragma once

#include <jni.h>

#include <optional>

namespace eng::jni {

/// Registers the process's Java VM; every call below goes through it. nullptr forgets it.
/// The VM is not owned: whoever created or loaded it keeps it alive for as long as calls are made.
void setJavaVM(JavaVM* vm);

/// The registered VM, or nullptr.
JavaVM* javaVM();

/// For the app's own `JNI_OnLoad`: registers the VM and answers the JNI version the engine needs.
///     extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) { return eng::jni::onLoad(vm); }
jint onLoad(JavaVM* vm);

/// The calling thread's environment; a thread the VM does not know yet is attached on first use and
/// detached again when it ends. nullptr when no VM is registered or attaching fails.
JNIEnv* env();

/// Calls a static method that takes no arguments. `className` is slash-separated
/// ("org/example/Thing"); `signature` is the JNI one ("()V"). A class or method that cannot be found,
/// or a Java exception thrown by the call, is cleared and answers false: no exception is ever left
/// pending for the caller. A signature with parameters is refused (false) since no arguments are passed.
///
/// Classes are found with the class loader of the calling thread: on Android that is the app's own loader
/// on threads that Java started (the SDL main thread), but only the system one on threads attached here.
bool callStaticVoid(const char* className, const char* method, const char* signature);

/// As callStaticVoid, for a static method returning int ("()I"); nothing when the call did not happen
/// or threw.
std::optional<int> callStaticInt(const char* className, const char* method, const char* signature);

}  // namespace eng::jni
