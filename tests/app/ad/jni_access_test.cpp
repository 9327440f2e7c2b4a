/*
 * Tests the engine's helpers for calling static Java methods by class, method and signature,
 * against a real VM. The helpers report failure through their result, false or an empty optional,
 * and must leave no Java exception pending. Most tests compare that result with the log kept by
 * the Java class, which shows whether a method really ran. Taking the log or the VM's output
 * empties it, so the fixture takes both before each test.
 */
#include "engine/platform/jni/jni_access.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "jvm_environment.h"

namespace {

constexpr const char* kAd = "org/legdoctor/game/AdMobManager";
constexpr const char* kWrong = "org/legdoctor/game/WrongAdMobManager";

class JniAccess : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(jvmEnv(), nullptr);
        takeJavaCalls();
        takeJvmOutput();
    }
    void TearDown() override {
        // JNI allows very few calls while an exception is pending, so one left here would upset
        // the tests that follow.
        EXPECT_FALSE(jvmEnv()->ExceptionCheck());
        EXPECT_EQ(takeJvmOutput(), "");  // checked JNI stayed quiet
    }
};

TEST_F(JniAccess, MainThreadUsesTheVmsOwnEnvironment) {
    EXPECT_NE(eng::jni::javaVM(), nullptr);
    EXPECT_EQ(eng::jni::env(), jvmEnv());
}

TEST_F(JniAccess, StaticVoidCallsReachJavaOrFailQuietly) {
    struct Case {
        const char* cls;
        const char* method;
        const char* signature;
        // The expected result. True means the method ran to its end, so one that ran and threw
        // gives false.
        bool called;
        // The Java log expected after the call; empty when no method was entered.
        const char* javaSaw;
    };
    const Case cases[] = {
        {kAd, "showBannerAd", "()V", true, "showBannerAd"},
        {kAd, "throwing", "()V", false, "throwing"},  // ran, but threw
        {"org/legdoctor/game/NoSuchClass", "showBannerAd", "()V", false, ""},
        {"org.legdoctor.game.AdMobManager", "showBannerAd", "()V", false, ""},  // dotted names are not JNI's
        {kAd, "noSuchMethod", "()V", false, ""},
        {kAd, "getBannerHeight", "()V", false, ""},   // right name, wrong return type
        {kAd, "instanceHeight", "()I", false, ""},    // not static
        {kAd, "setBannerHeight", "(I)V", false, ""},  // would need an argument
        {kWrong, "showBannerAd", "(I)V", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cls) + "." + c.method + c.signature);
        EXPECT_EQ(eng::jni::callStaticVoid(c.cls, c.method, c.signature), c.called);
        EXPECT_FALSE(jvmEnv()->ExceptionCheck());
        EXPECT_EQ(takeJavaCalls(), c.javaSaw);
    }
    // The class with the wrong signatures counts its calls. A field that cannot be read gives -1,
    // so 0 also shows that the count was found.
    EXPECT_EQ(javaStaticInt(kWrong, "calls"), 0);
}

TEST_F(JniAccess, StaticIntCallsAnswerJavasValueOrNothing) {
    // A negative height must come back unchanged: failure is told by the empty optional, not by a
    // special number.
    setJavaBannerHeight(-5);
    EXPECT_EQ(eng::jni::callStaticInt(kAd, "getBannerHeight", "()I"), std::optional<int>(-5));
    setJavaBannerHeight(2048);
    EXPECT_EQ(eng::jni::callStaticInt(kAd, "getBannerHeight", "()I"), std::optional<int>(2048));
    EXPECT_EQ(takeJavaCalls(), "getBannerHeight,getBannerHeight");

    EXPECT_EQ(eng::jni::callStaticInt(kAd, "throwingInt", "()I"), std::nullopt);
    EXPECT_FALSE(jvmEnv()->ExceptionCheck());
    EXPECT_EQ(eng::jni::callStaticInt(kAd, "nope", "()I"), std::nullopt);
    EXPECT_EQ(eng::jni::callStaticInt("org/legdoctor/game/Nope", "getBannerHeight", "()I"), std::nullopt);
    EXPECT_EQ(eng::jni::callStaticInt(kWrong, "getBannerHeight", "()I"), std::nullopt);  // it returns long
    EXPECT_EQ(takeJavaCalls(), "throwingInt");
    EXPECT_EQ(javaStaticInt(kWrong, "calls"), 0);
}

TEST_F(JniAccess, OtherThreadsAreAttachedForTheCallAndLeaveWhenTheyEnd) {
    // The baseline for the two later counts. Asking for it leaves no entry in the Java log, as the
    // last check of this test shows.
    const std::optional<int> before = eng::jni::callStaticInt(kAd, "liveThreads", "()I");
    ASSERT_TRUE(before.has_value());

    bool called = false;
    bool ownEnvironment = false;
    std::optional<int> during;
    std::thread worker([&] {
        JNIEnv* e = eng::jni::env();
        // A JNIEnv belongs to one thread, so the worker's must differ from the main thread's, and
        // a second request must give the same one.
        ownEnvironment = e != nullptr && e != jvmEnv() && eng::jni::env() == e;
        called = eng::jni::callStaticVoid(kAd, "showMoreGames", "()V");
        during = eng::jni::callStaticInt(kAd, "liveThreads", "()I");
    });
    // The join orders the worker's writes before the checks below and ensures that it has ended
    // before threads are counted again.
    worker.join();

    EXPECT_TRUE(ownEnvironment);
    EXPECT_TRUE(called);
    EXPECT_EQ(during, std::optional<int>(*before + 1));
    EXPECT_EQ(eng::jni::callStaticInt(kAd, "liveThreads", "()I"), before);  // detached on exit
    EXPECT_EQ(takeJavaCalls(), "showMoreGames");
}

TEST_F(JniAccess, WithoutAVmEveryCallFails) {
    JavaVM* vm = eng::jni::javaVM();
    eng::jni::setJavaVM(nullptr);
    EXPECT_EQ(eng::jni::env(), nullptr);
    EXPECT_FALSE(eng::jni::callStaticVoid(kAd, "showBannerAd", "()V"));
    EXPECT_EQ(eng::jni::callStaticInt(kAd, "getBannerHeight", "()I"), std::nullopt);
    // Later tests share this registration. The checks above do not return early on failure, so
    // this line is always reached.
    eng::jni::setJavaVM(vm);
    EXPECT_EQ(takeJavaCalls(), "");
}

TEST_F(JniAccess, OnLoadRegistersTheVm) {
    JavaVM* vm = eng::jni::javaVM();
    eng::jni::setJavaVM(nullptr);
    // The VM reads the result of a library's load hook as the JNI version it needs.
    EXPECT_GE(eng::jni::onLoad(vm), JNI_VERSION_1_6);
    EXPECT_EQ(eng::jni::javaVM(), vm);
}

}  // namespace
