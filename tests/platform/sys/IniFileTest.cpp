/*
 * Checks reading and writing of INI files, down to the bytes left on disk. The tests write through
 * IniFile or lay down a file byte by byte, then read values back through IniFile or compare the
 * raw content. Together they fix the rules that existing files rely on: order, comments and line
 * ends are kept, names ignore case, and a refused write changes nothing.
 */
#include "platform/sys/IniFile.h"

#include "tests/platform/sys/VelmorHomeFixture.h"

#include <QFile>

#include <gtest/gtest.h>

using platform::IniFile;

namespace {

class IniFileTest : public VelmorHomeFixture {
protected:
    // The tests do not create this folder; the first WriteString has to do it.
    QString path(const QString& name = QStringLiteral("SQL001.vqb")) const {
        return home() + "/Consultas/TfrmNmIncap/" + name;
    }
    static QByteArray readAll(const QString& file) {
        QFile f(file);
        // EXPECT and not ASSERT, since ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    static void writeAll(const QString& file, const QByteArray& bytes) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

TEST_F(IniFileTest, KeepsKeysInTheOrderWrittenAndValuesWithCommas) {
    IniFile ini(path());
    ASSERT_TRUE(ini.WriteString("SQL", "NUM_DIAS", "> 3, < 10"));
    ASSERT_TRUE(ini.WriteString("SQL", "A.COD_EMPL", "IN (1,2,3)"));
    ASSERT_TRUE(ini.WriteString("SQL", "ACT_ESTA", "'A'"));
    ASSERT_TRUE(ini.WriteString("ORDER", "0", "NUM_DIAS - DESC"));
    ASSERT_TRUE(ini.WriteString("ORDER", "1", "A.COD_EMPL - ASC"));

    EXPECT_EQ(ini.ReadSections(), QStringList({"SQL", "ORDER"}));
    EXPECT_EQ(ini.ReadSection("SQL"), QStringList({"NUM_DIAS", "A.COD_EMPL", "ACT_ESTA"}));
    EXPECT_EQ(ini.ReadString("SQL", "A.COD_EMPL"), "IN (1,2,3)");
    EXPECT_EQ(ini.ReadString("SQL", "ACT_ESTA"), "'A'");
    // Keys are written without spaces around "=" and a new file gets plain LF line ends. Commas,
    // quotes and "<" need no escaping, as a value is the rest of its line.
    EXPECT_EQ(readAll(path()), QByteArray("[SQL]\nNUM_DIAS=> 3, < 10\nA.COD_EMPL=IN (1,2,3)\nACT_ESTA='A'\n"
                                          "[ORDER]\n0=NUM_DIAS - DESC\n1=A.COD_EMPL - ASC\n"));
}

TEST_F(IniFileTest, RewritingAKeyReplacesItInPlaceAndKeepsEveryOtherLine) {
    IniFile ini(path());
    ASSERT_TRUE(ini.WriteString("ORDER", "0", "A - ASC"));
    ASSERT_TRUE(ini.WriteString("ORDER", "1", "B - ASC"));
    ASSERT_TRUE(ini.WriteString("ORDER", "2", "C - ASC"));
    // A shorter sort list saved over the file leaves the higher-numbered entries.
    ASSERT_TRUE(ini.WriteString("ORDER", "0", "Z - DESC"));

    const auto pairs = ini.readSectionPairs("ORDER");
    // Three and not four: the second write to "0" changed its line where it stood.
    ASSERT_EQ(pairs.size(), 3);
    EXPECT_EQ(pairs[0], qMakePair(QString("0"), QString("Z - DESC")));
    EXPECT_EQ(pairs[2], qMakePair(QString("2"), QString("C - ASC")));
}

TEST_F(IniFileTest, KeepsCommentsBlankLinesAndCrLfLineEndsOfAnExistingFile) {
    // writeAll opens the file directly, which does not create missing folders.
    ASSERT_TRUE(QDir().mkpath(home() + "/Version"));
    const QString file = home() + "/Version/Textos.ini";
    writeAll(
        file,
        "; ajustes\r\n[CORREO]\r\nServidor = smtp.example.com\r\n\r\n[GRILLA]\r\nColorFilaA=clWhite\r\n");
    IniFile ini(file);

    // Section and key are found in another case, and the spaces around "=" are not part of the
    // value.
    EXPECT_EQ(ini.ReadString("correo", "SERVIDOR"), "smtp.example.com");
    // The new key goes behind the section's last key and before the blank line, so the gap between
    // the sections stays. "Servidor = " keeps its spaces, and the added lines take the CR LF of
    // the file.
    ASSERT_TRUE(ini.WriteString("CORREO", "Puerto", "25"));
    ASSERT_TRUE(ini.WriteString("GRILLA", "ColorFilaB", "clInfoBk"));
    ASSERT_TRUE(ini.WriteString("GRILLA", "ColorFoco", "$00FF8000"));

    EXPECT_EQ(readAll(file),
              QByteArray("; ajustes\r\n[CORREO]\r\nServidor = smtp.example.com\r\nPuerto=25\r\n\r\n"
                         "[GRILLA]\r\nColorFilaA=clWhite\r\nColorFilaB=clInfoBk\r\nColorFoco=$00FF8000\r\n"));
}

TEST_F(IniFileTest, MissingFileSectionOrKeyReadsAsTheDefault) {
    // The constructor accepts a file that does not exist; reading then gives the caller's default,
    // an empty list or false.
    IniFile ini(path("none.vqb"));
    EXPECT_EQ(ini.ReadString("AYUDAS", "ServidorWeb", "ERROR"), "ERROR");
    EXPECT_EQ(ini.ReadInteger("AYUDAS", "Puerto", 7), 7);
    EXPECT_TRUE(ini.ReadSection("SQL").isEmpty());
    EXPECT_FALSE(ini.SectionExists("SQL"));
}

TEST_F(IniFileTest, RefusesLineBreaksAndLeavesTheFileUnchanged) {
    IniFile ini(path());
    ASSERT_TRUE(ini.WriteString("SQL", "NUM_DIAS", "5"));
    const QByteArray before = readAll(path());
    // Written as it is, this value would start a second section in the file.
    EXPECT_FALSE(ini.WriteString("SQL", "NUM_DIAS", "5\r\n[ORDER]"));
    // A key with "=" could not be read back: the line "A=B=1" would be key A with the value "B=1".
    EXPECT_FALSE(ini.WriteString("SQL", "A=B", "1"));
    EXPECT_EQ(readAll(path()), before);
}

TEST_F(IniFileTest, ReadsIntegersInDecimalAndHexadecimal) {
    IniFile ini(path());
    ASSERT_TRUE(ini.WriteInteger("N", "a", -12));
    ASSERT_TRUE(ini.WriteString("N", "b", "$1F"));
    ASSERT_TRUE(ini.WriteString("N", "c", "doce"));
    EXPECT_EQ(ini.ReadInteger("N", "a"), -12);
    // The "$" prefix marks hexadecimal: 1F is 1 * 16 + 15 = 31.
    EXPECT_EQ(ini.ReadInteger("N", "b"), 31);
    // Text that is not a number gives the default and not zero.
    EXPECT_EQ(ini.ReadInteger("N", "c", 4), 4);
}

TEST_F(IniFileTest, DeletesKeysAndSections) {
    IniFile ini(path());
    ASSERT_TRUE(ini.WriteString("SQL", "A", "1"));
    ASSERT_TRUE(ini.WriteString("SQL", "B", "2"));
    ASSERT_TRUE(ini.WriteString("ORDER", "0", "A - ASC"));
    // Deleting ignores case too: "a" removes A, and "order" removes ORDER together with its
    // header.
    ASSERT_TRUE(ini.DeleteKey("SQL", "a"));
    ASSERT_TRUE(ini.EraseSection("order"));
    EXPECT_EQ(ini.ReadSectionValues("SQL"), QStringList({"B=2"}));
    EXPECT_EQ(ini.ReadSections(), QStringList({"SQL"}));
}

TEST_F(IniFileTest, ReadsAFileInTheWindowsCodePage) {
    ASSERT_TRUE(QDir().mkpath(home() + "/Version"));
    const QString file = home() + "/Version/help.ini";
    // The byte F3 is "ó" in Windows-1252, but followed by "n" it is not valid UTF-8, so the text
    // must not be read as UTF-8 here.
    writeAll(file, "[AYUDAS]\nTitulo=Informaci\xf3n\n");
    EXPECT_EQ(IniFile(file).ReadString("AYUDAS", "Titulo"), QString::fromUtf8("Información"));
}

} // namespace
