/*
 * Checks what is handed on when a URL, a file or a program is to be opened, without opening or
 * starting one. SetUp puts two recording functions in place of the real steps; a test calls
 * DesktopOpener and compares the recorded lists.
 */
#include "platform/sys/DesktopOpener.h"

#include <QFileInfo>
#include <QTemporaryFile>

#include <gtest/gtest.h>

using platform::DesktopOpener;
using platform::SysResult;

namespace {

class DesktopOpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        DesktopOpener::setOpener([this](const QUrl& url) {
            opened.append(url);
            return SysResult::success();
        });
        DesktopOpener::setProgramStarter([this](const QString& program, const QStringList& args) {
            started.append(QStringList{program} + args);
            return SysResult::success();
        });
    }
    // The replacements are static and capture this fixture, so they must be removed before it is
    // destroyed.
    void TearDown() override { DesktopOpener::reset(); }
    QList<QUrl> opened;
    QList<QStringList> started;
};

TEST_F(DesktopOpenerTest, HandsUrlsAndFilesToTheOpenerUnchanged) {
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    ASSERT_TRUE(DesktopOpener::openUrl("http://intranet/ayuda.asp?K=a b;rm -rf"));
    ASSERT_TRUE(DesktopOpener::openFile(file.fileName()));
    ASSERT_EQ(opened.size(), 2);
    // QUrl percent-encodes the space, so the query is decoded for the comparison.
    EXPECT_EQ(opened[0].query(QUrl::FullyDecoded), "K=a b;rm -rf");
    EXPECT_EQ(opened[1], QUrl::fromLocalFile(QFileInfo(file.fileName()).absoluteFilePath()));
}

TEST_F(DesktopOpenerTest, FailsForAMissingFileOrAnEmptyUrl) {
    EXPECT_FALSE(DesktopOpener::openFile("/no/such/file.pdf"));
    EXPECT_FALSE(DesktopOpener::openUrl("  "));
    // Both calls fail before the opener is reached.
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(DesktopOpenerTest, StartsProgramsWithAnArgumentList) {
    ASSERT_TRUE(DesktopOpener::startProgram("nmprog", {"a b", "$(x)"}));
    ASSERT_EQ(started.size(), 1);
    // "a b" stays one argument and "$(x)" stays literal text: no shell splits or expands them.
    EXPECT_EQ(started[0], QStringList({"nmprog", "a b", "$(x)"}));
}

} // namespace
