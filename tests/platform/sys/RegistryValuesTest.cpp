/*
 * Checks a store of named values that keeps each key in a .reg file below the suite's registry
 * folder. The tests write through RegistryValues, then read back through the same or a second
 * object, or ask the file system for paths and permissions. Two sides are covered: values come
 * back with their exact content and type, and the files stay private and inside the folder.
 */
#include "platform/sys/RegistryValues.h"

#include "platform/sys/SuiteFolder.h"
#include "tests/platform/sys/VelmorHomeFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

using platform::RegistryValues;
using platform::SuiteFolder;

namespace {

class RegistryValuesTest : public VelmorHomeFixture {
protected:
    static unsigned mode(const QString& path) {
        struct stat st {};
        EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
        // The mask drops the file-type bits and keeps the permissions with the set-id and sticky
        // bits.
        return st.st_mode & 07777;
    }
};

TEST_F(RegistryValuesTest, KeepsValuesInFilesOnlyTheUserCanRead) {
    RegistryValues key("\\SOFTWARE\\VELMOR\\NM001");
    ASSERT_TRUE(key.WriteInteger("HANDLE", 4711));

    EXPECT_EQ(key.filePath(), SuiteFolder::registryFolder() + "/SOFTWARE/VELMOR/NM001.reg");
    EXPECT_EQ(mode(SuiteFolder::registryFolder()), 0700u);
    // The folders in between are checked one by one, since each is created by the write.
    EXPECT_EQ(mode(SuiteFolder::registryFolder() + "/SOFTWARE"), 0700u);
    EXPECT_EQ(mode(SuiteFolder::registryFolder() + "/SOFTWARE/VELMOR"), 0700u);
    EXPECT_EQ(mode(key.filePath()), 0600u);
}

TEST_F(RegistryValuesTest, TightensAFolderLeftOpenToOthers) {
    ASSERT_TRUE(QDir().mkpath(SuiteFolder::registryFolder() + "/SOFTWARE"));
    // Set by chmod, because the mode that mkpath gives depends on the umask of the run.
    ASSERT_EQ(::chmod(QFile::encodeName(SuiteFolder::registryFolder()).constData(), 0755), 0);
    RegistryValues key("\\SOFTWARE\\VELMOR");
    ASSERT_TRUE(key.WriteString("VINCULOS", "x"));
    EXPECT_EQ(mode(SuiteFolder::registryFolder()), 0700u);
    // The write tightens existing folders along the path, not just the topmost one.
    EXPECT_EQ(mode(SuiteFolder::registryFolder() + "/SOFTWARE"), 0700u);
}

TEST_F(RegistryValuesTest, ReadsBackStringsAndIntegersOfTheSameKeyIgnoringCase) {
    RegistryValues writer("\\SOFTWARE\\VELMOR\\NM001");
    ASSERT_TRUE(writer.WriteInteger("HANDLE", -3));
    ASSERT_TRUE(writer.WriteInteger("ADMON", 99));
    // Holds a backslash followed by "n" as well as a real line break, a comma and trailing spaces.
    // Storing must keep the first two apart and must not trim.
    const QString text = QString::fromUtf8("línea 1\\n, con coma\r\nlínea 2  ");
    ASSERT_TRUE(writer.WriteString("VINCULOS", text));

    // A second object, with slashes, lower case and no shared memory of the writes, so the values
    // must come from the file.
    RegistryValues reader("/software/velmor/nm001");
    EXPECT_EQ(reader.ReadInteger("handle"), -3);
    EXPECT_EQ(reader.ReadInteger("ADMON"), 99);
    EXPECT_EQ(reader.ReadString("VINCULOS"), text);
    // Names keep the spelling and the order in which they were written.
    EXPECT_EQ(reader.valueNames(), QStringList({"HANDLE", "ADMON", "VINCULOS"}));
}

TEST_F(RegistryValuesTest, AMissingValueOrOneOfTheOtherTypeReadsAsNothing) {
    RegistryValues key("\\SOFTWARE\\VELMOR\\NM001");
    EXPECT_FALSE(key.KeyExists());
    EXPECT_FALSE(key.ReadInteger("HANDLE").has_value());
    ASSERT_TRUE(key.WriteString("HANDLE", "12"));
    // The type is stored with the value: the string "12" is not converted to a number.
    EXPECT_FALSE(key.ReadInteger("HANDLE").has_value());
    EXPECT_EQ(key.ReadString("HANDLE"), "12");
    ASSERT_TRUE(key.DeleteValue("HANDLE"));
    EXPECT_FALSE(key.ValueExists("HANDLE"));
}

TEST_F(RegistryValuesTest, RefusesKeyPathsThatLeaveTheRegistryFolder) {
    // The first path would climb out of the registry folder into Version, the second names no key,
    // and the third has a "." step.
    for (const char* path : {"\\SOFTWARE\\..\\..\\Version\\Textos", "", "\\SOFTWARE\\.\\VELMOR"}) {
        RegistryValues key(path);
        EXPECT_FALSE(key.isValidKey()) << path;
        EXPECT_FALSE(key.WriteString("X", "1")) << path;
    }
    // The refused writes must not create the folder that the first path points at.
    EXPECT_FALSE(QFileInfo::exists(SuiteFolder::versionFolder()));
}

} // namespace
