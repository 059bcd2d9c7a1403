/*
 * Checks how a link to a sibling program is completed and started. For a web link the coded
 * parameter is decoded, the company and the condition are put into its items, and it is coded
 * again; for a local program the condition becomes the last argument. The helpers code and decode
 * with the same scheme, so expectations can be written as plain text. VELMOR_HOME, the probe's
 * variable and the desktop opener belong to the whole process, and each test that sets one clears
 * it at its end.
 */
#include "controls/grid/SiblingLink.h"
#include "core/EntryMessages.h"
#include "platform/data/Exceptions.h"
#include "platform/sys/DesktopOpener.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using controls::LinkParameter;
using controls::SiblingLink;

namespace {

const LinkParameter::Scheme kScheme{};

QString target(const QString& plain) {
    return QStringLiteral("http://intranet/velmor/empleado.aspx?K=") +
           LinkParameter::CodificarParametro(plain, kScheme);
}

// Takes everything after the first "K=", so the coded value has to be the last part of the
// address.
QString plainOf(const QString& webTarget) {
    return LinkParameter::DecodificarParametro(webTarget.mid(webTarget.indexOf(QLatin1String("K=")) + 2),
                                               kScheme);
}

TEST(SiblingLinkTest, WebTargetsAreThoseNamingHttpInAnyCase) {
    EXPECT_TRUE(SiblingLink::isWebTarget(QStringLiteral("https://x/y?K=1")));
    EXPECT_TRUE(SiblingLink::isWebTarget(QStringLiteral("Http://x")));
    EXPECT_FALSE(SiblingLink::isWebTarget(QStringLiteral("/opt/velmor/VBiEmple A B")));
}

TEST(SiblingLinkTest, TheCompanyGoesIntoTheThirdItemAndTheConditionIsAddedByItemCount) {
    struct Case {
        const char* plain;
        int company;
        const char* expected;
    };
    const QString cond = QStringLiteral("AND cod_empl=77");
    const Case cases[] = {
        // three items: the condition becomes a fourth one; the leading digits of the third are the company
        {"USR&VNmIncap&5", 9, "USR&VNmIncap&9&\"AND cod_empl=77\""},
        // every occurrence of that digit run in the item is replaced
        {"USR&P&5-5x&z", 12, "USR&P&12-12x&z&\"AND cod_empl=77\""},
        // a third item without leading digits stays as it is
        {"USR&P&x5", 9, "USR&P&x5&\"AND cod_empl=77\""},
        // more than five "&": the condition goes after a blank, at the end of the last item
        {"a&b&3&d&e&f&g", 4, "a&b&4&d&e&f&g \"AND cod_empl=77\""},
    };
    for (const Case& c : cases) {
        const QString built =
            SiblingLink::webTarget(target(QString::fromLatin1(c.plain)), c.company, cond, kScheme);
        // Only the value of K may change; the address before it has to come through untouched.
        EXPECT_TRUE(built.startsWith(QStringLiteral("http://intranet/velmor/empleado.aspx?K="))) << c.plain;
        EXPECT_EQ(plainOf(built), QString::fromLatin1(c.expected)) << c.plain;
    }
}

TEST(SiblingLinkTest, AWebLinkWithoutTheParameterLibraryRaisesItsMessageAndOpensNothing) {
    // A home with an empty lib directory, so the library file is the only thing absent.
    QTemporaryDir home;
    ASSERT_TRUE(QDir().mkpath(home.path() + QStringLiteral("/lib")));
    qputenv("VELMOR_HOME", home.path().toLocal8Bit());
    int opened = 0;
    platform::DesktopOpener::setOpener([&](const QUrl&) {
        ++opened;
        return platform::SysResult::success();
    });
    try {
        SiblingLink::openWeb(target(QStringLiteral("a&b&1")), 1, QString());
        ADD_FAILURE() << "no error";
    } catch (const platform::Exception& e) {
        // The text is compared, and not just the type, because other failures could raise the same
        // exception class.
        EXPECT_EQ(e.message(), EntryMessages::paramsLibraryMissing());
    }
    EXPECT_EQ(opened, 0);

    // with the library the link opens
    ASSERT_TRUE(QFile::copy(QStringLiteral(PTOLVEX_SUITE_LIB_DIR "/libXoqParams.so"),
                            home.path() + QStringLiteral("/lib/libXoqParams.so")));
    qputenv("XOQ_STUB_NO_DIALOG", "1");
    // The same link as before, now with the library in place, so its presence alone accounts for
    // the different result.
    SiblingLink::openWeb(target(QStringLiteral("a&b&1")), 1, QString());
    EXPECT_EQ(opened, 1);
    platform::DesktopOpener::reset();
    qunsetenv("VELMOR_HOME");
}

TEST(SiblingLinkTest, AConditionWithQuotesAndShellCharactersReachesTheProgramAsOneArgument) {
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("args.txt"));
    // Set before the start because the child process takes its environment from this one.
    qputenv("PTOLVEX_ARGS_PROBE_OUT", out.toLocal8Bit());
    // Holds blanks, both kinds of quotes and shell operators. A shell, or a second splitting at
    // blanks, would break it into several arguments or run parts of it.
    const QString condition =
        QStringLiteral("AND UPPER(nom_empl) = UPPER ('O''NEIL \"x\"; rm -rf / $(id) `id` | & > y')");
    // the real program starter: a detached process
    SiblingLink::startProgram(QStringLiteral(PTOLVEX_ARGS_PROBE) + QStringLiteral(" A B"), condition);
    // A detached process does not report its end here, so the test polls for the output file, for
    // at most 100 times 50 ms, or 5 seconds.
    for (int i = 0; i < 100 && !QFile::exists(out); ++i)
        QThread::msleep(50);
    // The probe creates the file when it opens it, before writing the lines, so the file's
    // existence does not yet mean that its content is complete.
    QThread::msleep(100);
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The final line break would otherwise add an empty entry. The condition has no line break of
    // its own, so it takes exactly one line, after the count 3 and the arguments A and B.
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(lines, (QStringList{QStringLiteral("3"), QStringLiteral("A"), QStringLiteral("B"), condition}));
    qunsetenv("PTOLVEX_ARGS_PROBE_OUT");
}

} // namespace
