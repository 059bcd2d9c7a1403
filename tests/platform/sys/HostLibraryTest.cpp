/*
 * Checks which shared libraries can be loaded and how their functions are found. A small real
 * library is copied into the suite's library folder under different names, then asked for through
 * HostLibrary, and its function is called. The other tests ask for names that must fail, either
 * because the file is absent from that folder or because the name holds a path.
 */
#include "platform/sys/HostLibrary.h"

#include "platform/sys/SuiteFolder.h"
#include "tests/platform/sys/VelmorHomeFixture.h"

#include <QFile>

#include <gtest/gtest.h>

using platform::HostLibrary;
using platform::SuiteFolder;

namespace {

class HostLibraryTest : public VelmorHomeFixture {
protected:
    // The ASSERTs leave just this helper and not the calling test, which then fails at its own
    // load check.
    void install(const QString& name) {
        ASSERT_TRUE(SuiteFolder::ensureFolder(SuiteFolder::libraryFolder()));
        ASSERT_TRUE(QFile::copy(FAKE_HOST_LIBRARY_PATH, SuiteFolder::libraryFolder() + "/" + name));
    }
};

using SetParamsFn = int(const char16_t*);

TEST_F(HostLibraryTest, AMissingLibraryIsAValue) {
    HostLibrary library("XoqParams.dll");
    const auto result = library.load();
    EXPECT_FALSE(result);
    // A failed load carries its reason in the result, and asking for a function afterwards gives
    // null.
    EXPECT_FALSE(result.error().isEmpty());
    EXPECT_FALSE(library.isLoaded());
    EXPECT_EQ(library.function<SetParamsFn>("SetParams"), nullptr);
}

TEST_F(HostLibraryTest, NeverSearchesTheSystemPathByBareName) {
    // Present on every system, but not in the suite's library folder.
    for (const char* name : {"libc.so.6", "libm.so.6"}) {
        HostLibrary library(name);
        EXPECT_FALSE(library.load()) << name;
    }
}

TEST_F(HostLibraryTest, RefusesNamesWithAPath) {
    // Installed first, so that the refusals below do not come from an empty library folder.
    install("XoqParams.dll");
    for (const char* name :
         {"../lib/XoqParams.dll", "/lib/x86_64-linux-gnu/libc.so.6", "sub\\XoqParams.dll"}) {
        HostLibrary library(name);
        EXPECT_FALSE(library.load()) << name;
    }
}

TEST_F(HostLibraryTest, LoadsFromTheLibraryFolderAndResolvesEntryPointsByName) {
    struct Case {
        const char* installed;
        const char* asked;
    };
    // The name is matched without regard to case, and a request for "XoqError.dll" also finds
    // "libXoqError.so".
    const Case cases[] = {{"XoqParams.dll", "XoqParams.dll"},
                          {"xoqparams.DLL", "XoqParams.dll"},
                          {"libXoqError.so", "XoqError.dll"}};
    for (const Case& c : cases) {
        install(c.installed);
        HostLibrary library(c.asked);
        ASSERT_TRUE(library.load()) << c.asked;
        auto* setParams = library.function<SetParamsFn>("SetParams");
        ASSERT_NE(setParams, nullptr) << c.asked;
        // The function counts UTF-16 units up to the zero: 6 + 1 + 2 + 1 + 7 + 1 + 5 = 23.
        EXPECT_EQ(setParams(u"Velmor by Sarnith V14.0"), 23);
        EXPECT_EQ(library.resolve("GetParams"), nullptr) << "a missing entry point is a null value";
        // Without this the first case's file would still be there and could satisfy the second,
        // which asks for the same name.
        QFile::remove(SuiteFolder::libraryFolder() + "/" + c.installed);
    }
}

} // namespace
