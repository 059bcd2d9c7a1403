/*
 * Checks how the suite's folders are derived from the VELMOR_HOME environment variable and how
 * Windows-style paths are mapped below that root. The fixture points the variable at a temporary
 * folder before a test body runs, so expected values are built from home() or root() instead of
 * fixed paths. The last test also creates a folder and a file, because matching an existing entry
 * needs one on disk.
 */
#include "platform/sys/SuiteFolder.h"

#include "tests/platform/sys/VelmorHomeFixture.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using platform::SuiteFolder;

namespace {

class SuiteFolderTest : public VelmorHomeFixture {};

TEST_F(SuiteFolderTest, RootAndSubFoldersFollowVelmorHome) {
    EXPECT_EQ(SuiteFolder::root(), QDir::cleanPath(home()));
    EXPECT_EQ(SuiteFolder::libraryFolder(), SuiteFolder::root() + "/lib");
    EXPECT_EQ(SuiteFolder::queriesFolder(), SuiteFolder::root() + "/Consultas");
    EXPECT_EQ(SuiteFolder::versionFolder(), SuiteFolder::root() + "/Version");
    EXPECT_EQ(SuiteFolder::registryFolder(), SuiteFolder::root() + "/registry");
}

TEST_F(SuiteFolderTest, DefaultsToDotVelmorInTheHomeFolder) {
    // The fixture's TearDown restores or removes the variable afterwards, so unsetting it here
    // does not reach later tests.
    qunsetenv("VELMOR_HOME");
    EXPECT_EQ(SuiteFolder::root(), QDir::homePath() + "/.velmor");
}

TEST_F(SuiteFolderTest, MapsWindowsPathsBelowTheRoot) {
    struct Case {
        const char* windows;
        const char* below;
    };
    // The prefix matches in upper or lower case and with either slash. In the last row the two
    // ".." steps cannot climb above the root: they are dropped and the rest lands at root +
    // "/etc/passwd".
    const Case cases[] = {
        {"c:\\Velmor\\Consultas\\TfrmNmIncap\\SQL001.vqb", "/Consultas/TfrmNmIncap/SQL001.vqb"},
        {"C:\\VELMOR\\Version\\Textos.ini", "/Version/Textos.ini"},
        {"c:/velmor/vdblocal/errayuda.html", "/vdblocal/errayuda.html"},
        {"c:\\Velmor\\", ""},
        {"c:\\Velmor\\..\\..\\etc\\passwd", "/etc/passwd"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SuiteFolder::mapWindowsPath(c.windows), SuiteFolder::root() + c.below) << c.windows;
    EXPECT_FALSE(SuiteFolder::isSuitePath("d:\\otros\\a.ini"));
    // "VelmorX" merely begins with the same letters, so the prefix has to end at a separator.
    EXPECT_FALSE(SuiteFolder::isSuitePath("c:\\VelmorX\\a.ini"));
}

TEST_F(SuiteFolderTest, MatchesExistingEntriesIgnoringCase) {
    ASSERT_TRUE(SuiteFolder::ensureFolder(SuiteFolder::versionFolder()));
    QFile f(SuiteFolder::versionFolder() + "/Textos.ini");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // The result carries the spelling found on disk, not the one asked for.
    EXPECT_EQ(SuiteFolder::mapWindowsPath("c:\\Velmor\\VERSION\\textos.ini"),
              SuiteFolder::versionFolder() + "/Textos.ini");
}

} // namespace
