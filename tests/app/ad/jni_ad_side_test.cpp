/*
 * Tests the ad side that forwards the bridge's operations to static Java methods, with a real VM.
 * Each operation is checked at both ends: the Java log shows what arrived, the C++ journal what
 * was asked for. The two differ when the class, its methods or the VM cannot be reached, since the
 * journal is still written while Java sees nothing. The last test goes the other way, from Java
 * into the exported reward functions.
 */
#include "app/ad/jni_ad_side.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ad_operations.h"
#include "app/ad/ad_journal.h"
#include "app/ad/admob_manager.h"
#include "engine/platform/jni/jni_access.h"
#include "jvm_environment.h"

namespace {

using ad_test::kOperations;
using ad_test::Operation;

std::vector<std::string> allNames() {
    std::vector<std::string> names;
    for (const Operation& op : kOperations) {
        names.emplace_back(op.method);
    }
    return names;
}

// As the stand-in ad class writes its log.
std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        // The comma goes before every name but the first, so "a" and "b" give "a,b" and an empty
        // list gives an empty text.
        text += (text.empty() ? "" : ",") + name;
    }
    return text;
}

class AdBridgeJvm : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(jvmEnv(), nullptr);
        AdmobManager::UseSide(std::make_unique<JniAdSide>());
        // The Java class lives as long as the process's one VM, so its height and log would
        // otherwise carry over from the previous test.
        setJavaBannerHeight(0);
        takeJavaCalls();
        takeAdJournal();
        takeJvmOutput();
    }
    void TearDown() override {
        AdmobManager::UseSide(nullptr);
        EXPECT_FALSE(jvmEnv()->ExceptionCheck());
        EXPECT_EQ(takeJvmOutput(), "");  // checked JNI stayed quiet
    }
};

TEST_F(AdBridgeJvm, EachOperationCallsItsOwnJavaMethodOnce) {
    for (const Operation& op : kOperations) {
        SCOPED_TRACE(op.method);
        op.call();
        EXPECT_EQ(takeJavaCalls(), op.method);
        EXPECT_EQ(takeAdJournal(), std::vector<std::string>{op.method});
    }
}

TEST_F(AdBridgeJvm, CallsArriveInTheOrderMade) {
    for (const Operation& op : kOperations) {
        op.call();
    }
    // Going back through the table puts two height calls next to each other at the turn, so a
    // dropped repeat would show as well as a changed order.
    for (auto it = std::rbegin(kOperations); it != std::rend(kOperations); ++it) {
        it->call();
    }

    const std::vector<std::string> names = allNames();
    std::vector<std::string> expected = names;
    expected.insert(expected.end(), names.rbegin(), names.rend());
    EXPECT_EQ(takeJavaCalls(), joined(expected));
    EXPECT_EQ(takeAdJournal(), expected);
}

TEST_F(AdBridgeJvm, BannerHeightIsWhatJavaReports) {
    // The heights rise and then fall, so a side that kept an earlier or the largest value would
    // fail.
    for (const int height : {0, 90, 1280, 50}) {
        setJavaBannerHeight(height);
        EXPECT_EQ(AdmobManager::GetBannerHeight(), height);
    }
    EXPECT_EQ(takeJavaCalls(), "getBannerHeight,getBannerHeight,getBannerHeight,getBannerHeight");
}

TEST_F(AdBridgeJvm, UnreachableClassOrMethodsAreSkippedWithNoBanner) {
    // A class that does not exist, and one whose methods have the names but not the signatures.
    for (const char* cls :
         {"org/legdoctor/game/NoSuchAdMobManager", "org/legdoctor/game/WrongAdMobManager"}) {
        SCOPED_TRACE(cls);
        // Java has a height of 90 ready, so the 0 expected below must come from the failed call.
        setJavaBannerHeight(90);
        AdmobManager::UseSide(std::make_unique<JniAdSide>(cls));
        for (const Operation& op : kOperations) {
            op.call();
            EXPECT_FALSE(jvmEnv()->ExceptionCheck());
        }
        EXPECT_EQ(AdmobManager::GetBannerHeight(), 0);
        EXPECT_EQ(takeJavaCalls(), "");
        std::vector<std::string> journal = allNames();
        // The loop already asked for the height once as the table's last entry; this is the
        // separate call after it.
        journal.emplace_back("getBannerHeight");
        EXPECT_EQ(takeAdJournal(), journal);  // the log still shows what the game asked for
    }
    // The methods share their names with the real ones, so the class's own counter is checked to
    // show that none was entered.
    EXPECT_EQ(javaStaticInt("org/legdoctor/game/WrongAdMobManager", "calls"), 0);
}

TEST_F(AdBridgeJvm, WithoutAVmTheBridgeIsSilent) {
    JavaVM* vm = eng::jni::javaVM();
    eng::jni::setJavaVM(nullptr);
    // This helper uses the test's own environment pointer, so it still reaches Java while the
    // engine has no VM registered.
    setJavaBannerHeight(90);
    for (const Operation& op : kOperations) {
        op.call();
    }
    EXPECT_EQ(AdmobManager::GetBannerHeight(), 0);
    // Must be put back, or each later test that goes through the engine would find no VM.
    eng::jni::setJavaVM(vm);
    EXPECT_EQ(takeJavaCalls(), "");
    EXPECT_EQ(takeAdJournal().size(), std::size(kOperations) + 1);
}

// Every call creates a local class reference on a thread that never returns to Java; checked JNI reports
// any that is not released, and any exception left pending.
TEST_F(AdBridgeJvm, ManyCallsLeaveNoReferencesOrExceptionsBehind) {
    // A failed class lookup raises a Java exception, so these 50 calls exercise the failure path
    // before the successful one.
    AdmobManager::UseSide(std::make_unique<JniAdSide>("org/legdoctor/game/NoSuchAdMobManager"));
    for (int i = 0; i < 50; ++i) {
        AdmobManager::GetBannerHeight();
    }
    AdmobManager::UseSide(std::make_unique<JniAdSide>());
    std::vector<std::string> expected;
    for (int i = 0; i < 50; ++i) {
        for (const Operation& op : kOperations) {
            op.call();
        }
        const std::vector<std::string> names = allNames();
        expected.insert(expected.end(), names.begin(), names.end());
    }
    // 50 rounds of seven operations give 350 entries; the failed calls before them add none. Leaks
    // are caught in TearDown, which requires that the VM printed nothing.
    EXPECT_EQ(takeJavaCalls(), joined(expected));
    takeAdJournal();
}

TEST_F(AdBridgeJvm, RewardEntryPointsAreExportedUnderTheirJniNames) {
    JNIEnv* e = jvmEnv();
    // The VM finds a native method by a symbol built from package, class and method name, so
    // renaming any of them on one side only breaks the link. The lookup sees exported symbols
    // only, so a hidden function gives null.
    void* completed = dlsym(RTLD_DEFAULT, "Java_org_legdoctor_game_AdMobManager_rewardCompleted");
    void* closed = dlsym(RTLD_DEFAULT, "Java_org_legdoctor_game_AdMobManager_rewardClosed");
    ASSERT_NE(completed, nullptr);
    ASSERT_NE(closed, nullptr);

    // Bind them to the class's native declarations as the VM would, and let Java call them.
    jclass cls = e->FindClass(JniAdSide::kClassName);
    ASSERT_NE(cls, nullptr);
    // The JNI struct has non-const char pointers, hence the casts.
    JNINativeMethod natives[] = {
        {const_cast<char*>("rewardCompleted"), const_cast<char*>("()V"), completed},
        {const_cast<char*>("rewardClosed"), const_cast<char*>("()V"), closed},
    };
    ASSERT_EQ(e->RegisterNatives(cls, natives, 2), JNI_OK);
    // The main thread does not return to Java, which would free local references, so this one is
    // released by hand.
    e->DeleteLocalRef(cls);
    // Calling a native method that has no binding throws, which would turn this result into false.
    EXPECT_TRUE(eng::jni::callStaticVoid(JniAdSide::kClassName, "fireRewards", "()V"));
    EXPECT_EQ(takeJavaCalls(), "rewardsFired");
}

}  // namespace
