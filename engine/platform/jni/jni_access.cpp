#include "engine/platform/jni/jni_access.h"

#include <atomic>

namespace eng::jni {
namespace {

constexpr jint kVersion = JNI_VERSION_1_6;

std::atomic<JavaVM*> g_vm{nullptr};

// A thread we attached must leave the VM before it ends (Android aborts otherwise). The guard lives in the
// thread's storage, so its destructor runs at thread exit.
struct AttachedThread {
    JavaVM* vm = nullptr;
    ~AttachedThread() {
        if (vm != nullptr) {
            vm->DetachCurrentThread();
        }
    }
};
thread_local AttachedThread t_attached;

bool clearException(JNIEnv* e) {
    if (!e->ExceptionCheck()) {
        return false;
    }
    e->ExceptionClear();
    return true;
}

// The class and static method, or nulls with nothing left pending. The class is a local reference the
// caller deletes.
struct StaticMethod {
    jclass cls = nullptr;
    jmethodID id = nullptr;
};

StaticMethod lookUp(JNIEnv* e, const char* className, const char* method, const char* signature) {
    StaticMethod m;
    // Calls pass no arguments; a method that expects some would read garbage.
    if (signature == nullptr || signature[0] != '(' || signature[1] != ')') {
        return m;
    }
    m.cls = e->FindClass(className);
    if (m.cls == nullptr) {
        clearException(e);
        return m;
    }
    m.id = e->GetStaticMethodID(m.cls, method, signature);
    if (m.id == nullptr) {
        clearException(e);
    }
    return m;
}

}  // namespace

void setJavaVM(JavaVM* vm) {
    g_vm.store(vm);
}

JavaVM* javaVM() {
    return g_vm.load();
}

jint onLoad(JavaVM* vm) {
    setJavaVM(vm);
    return kVersion;
}

JNIEnv* env() {
    JavaVM* vm = g_vm.load();
    if (vm == nullptr) {
        return nullptr;
    }
    void* found = nullptr;
    const jint status = vm->GetEnv(&found, kVersion);
    if (status == JNI_OK) {
        return static_cast<JNIEnv*>(found);
    }
    if (status != JNI_EDETACHED) {
        return nullptr;
    }

    JNIEnv* attached = nullptr;
#ifdef __ANDROID__
    const jint rc = vm->AttachCurrentThread(&attached, nullptr);
#else
    const jint rc = vm->AttachCurrentThread(reinterpret_cast<void**>(&attached), nullptr);
#endif
    if (rc != JNI_OK) {
        return nullptr;
    }
    t_attached.vm = vm;
    return attached;
}

bool callStaticVoid(const char* className, const char* method, const char* signature) {
    JNIEnv* e = env();
    if (e == nullptr) {
        return false;
    }
    const StaticMethod m = lookUp(e, className, method, signature);
    bool ok = false;
    if (m.id != nullptr) {
        e->CallStaticVoidMethod(m.cls, m.id);
        ok = !clearException(e);
    }
    if (m.cls != nullptr) {
        e->DeleteLocalRef(m.cls);
    }
    return ok;
}

std::optional<int> callStaticInt(const char* className, const char* method, const char* signature) {
    JNIEnv* e = env();
    if (e == nullptr) {
        return std::nullopt;
    }
    const StaticMethod m = lookUp(e, className, method, signature);
    std::optional<int> result;
    if (m.id != nullptr) {
        const jint value = e->CallStaticIntMethod(m.cls, m.id);
        if (!clearException(e)) {
            result = static_cast<int>(value);
        }
    }
    if (m.cls != nullptr) {
        e->DeleteLocalRef(m.cls);
    }
    return result;
}

}  // namespace eng::jni
