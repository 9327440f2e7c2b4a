#include "jvm_environment.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <iterator>
#include <mutex>
#include <string>
#include <utility>

#include "engine/platform/jni/jni_access.h"

namespace {

constexpr const char* kAdClass = "org/legdoctor/game/AdMobManager";

JavaVM* g_vm = nullptr;
JNIEnv* g_env = nullptr;

std::mutex g_outputMutex;
std::string g_output;

jint JNICALL collectOutput(FILE*, const char* format, va_list args) {
    char line[2048];
    const int n = std::vsnprintf(line, sizeof line, format, args);
    std::lock_guard lock(g_outputMutex);
    g_output += line;
    return n;
}

class JvmEnvironment : public testing::Environment {
  public:
    void SetUp() override {
        std::string classPath = std::string("-Djava.class.path=") + LD_TEST_CLASSES;
        // Checked JNI reports leaked local references and unchecked exceptions; the output hook catches its
        // reports so that tests can require there are none.
        JavaVMOption options[] = {
            {classPath.data(), nullptr},
            {const_cast<char*>("-Xcheck:jni"), nullptr},
            {const_cast<char*>("-Xmx64m"), nullptr},
            {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&collectOutput)},
        };
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = static_cast<jint>(std::size(options));
        args.options = options;
        args.ignoreUnrecognized = JNI_FALSE;
        void* env = nullptr;
        ASSERT_EQ(JNI_CreateJavaVM(&g_vm, &env, &args), JNI_OK);
        g_env = static_cast<JNIEnv*>(env);
        eng::jni::setJavaVM(g_vm);
    }

    // The VM is left to end with the process: destroying it waits for every thread it knows, so a thread
    // left attached by mistake would hang the run instead of failing its test.
    void TearDown() override { eng::jni::setJavaVM(nullptr); }
};

[[maybe_unused]] testing::Environment* const g_registered =
    testing::AddGlobalTestEnvironment(new JvmEnvironment);

}  // namespace

// Sanitizer builds: the VM uses SIGSEGV on purpose (null checks, safepoint polls) and must own that signal,
// and it keeps its own memory until the process ends, which the leak checker cannot follow. These are the
// sanitizers' built-in hooks for a program's defaults; options given in the environment still win.
extern "C" const char* __asan_default_options() {  // NOLINT(bugprone-reserved-identifier)
    return "handle_segv=0:allow_user_segv_handler=1";
}
extern "C" const char* __lsan_default_suppressions() {  // NOLINT(bugprone-reserved-identifier)
    return "leak:libjvm.so\nleak:libjava.so\n";
}

JNIEnv* jvmEnv() {
    return g_env;
}

std::string takeJvmOutput() {
    std::lock_guard lock(g_outputMutex);
    return std::exchange(g_output, {});
}

namespace {

// The helpers themselves must leave no exception pending, or checked JNI rightly complains.
bool threw(JNIEnv* e) {
    if (!e->ExceptionCheck()) {
        return false;
    }
    e->ExceptionClear();
    ADD_FAILURE() << "a Java helper call threw";
    return true;
}

}  // namespace

std::string takeJavaCalls() {
    JNIEnv* e = jvmEnv();
    jclass cls = e->FindClass(kAdClass);
    if (threw(e) || cls == nullptr) {
        return "<no class>";
    }
    jmethodID take = e->GetStaticMethodID(cls, "takeCalls", "()Ljava/lang/String;");
    std::string taken = "<failed>";
    if (!threw(e) && take != nullptr) {
        auto text = static_cast<jstring>(e->CallStaticObjectMethod(cls, take));
        if (!threw(e) && text != nullptr) {
            const char* chars = e->GetStringUTFChars(text, nullptr);
            if (chars != nullptr) {
                taken = chars;
            }
            e->ReleaseStringUTFChars(text, chars);
            e->DeleteLocalRef(text);
        }
    }
    e->DeleteLocalRef(cls);
    return taken;
}

void setJavaBannerHeight(int pixels) {
    JNIEnv* e = jvmEnv();
    jclass cls = e->FindClass(kAdClass);
    if (threw(e) || cls == nullptr) {
        return;
    }
    jmethodID set = e->GetStaticMethodID(cls, "setBannerHeight", "(I)V");
    if (!threw(e) && set != nullptr) {
        e->CallStaticVoidMethod(cls, set, static_cast<jint>(pixels));
        threw(e);
    }
    e->DeleteLocalRef(cls);
}

int javaStaticInt(const char* className, const char* field) {
    JNIEnv* e = jvmEnv();
    jclass cls = e->FindClass(className);
    if (threw(e) || cls == nullptr) {
        return -1;
    }
    jfieldID id = e->GetStaticFieldID(cls, field, "I");
    const int value = !threw(e) && id != nullptr ? static_cast<int>(e->GetStaticIntField(cls, id)) : -1;
    e->DeleteLocalRef(cls);
    return value;
}
