/*
 * Feeds storeLoginValues with the eight login parameters and checks the fields that a TDatosSesion
 * holds afterwards. The plain parameters must arrive unchanged, while the last two are processed:
 * the version text is cut into version and date, and the condition is reduced to one clause. The
 * server names, GUID and key token are not passed in, so storeLoginValues has to leave them filled
 * by itself. Each test gets a fresh object from one helper, so nothing carries over between tests.
 */
#include "core/TDatosSesion.h"
#include "core/ServerIdentitySettings.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Fixes the six parameters that are stored as given, so a test states only the condition and the
// version it is about.
TDatosSesion loaded(const QString& condicion, const QString& version) {
    TDatosSesion values;
    values.storeLoginValues(QStringLiteral("DCOM"), QStringLiteral("v0"), QStringLiteral("srv"),
                            QStringLiteral("ADMIN"), QStringLiteral("secreto"), QStringLiteral("1AS"),
                            condicion, version);
    return values;
}

TEST(TDatosSesion, StoresEachLoadParameterInItsValue) {
    const TDatosSesion values = loaded(QString(), QStringLiteral("14.2;2020-05-01"));
    EXPECT_EQ(values.gStProtocolo, QStringLiteral("DCOM"));
    EXPECT_EQ(values.gStLoginValor0, QStringLiteral("v0"));
    EXPECT_EQ(values.gStHostServidor, QStringLiteral("srv"));
    EXPECT_EQ(values.gStHostUsuario, QStringLiteral("ADMIN"));
    EXPECT_EQ(values.gStHostAux, QStringLiteral("secreto"));
    EXPECT_EQ(values.gStPermisos, QStringLiteral("1AS"));
    EXPECT_EQ(values.gStServerName, QStringLiteral("VPtolvex.VPtolvexDmr"));
    EXPECT_EQ(values.gStServerNameNet, QStringLiteral("VPtolvexBD.VPtolvex"));
    // Compared with the current settings instead of a literal, so the check follows whatever
    // identity is configured.
    EXPECT_EQ(values.gStServerGUIDNet, ServerIdentitySettings::current().serverGUIDNet);
    EXPECT_EQ(values.gStPublicKeyToken.size(), 16);
}

struct VersionCase {
    QString given, version, date;
};

// GoogleTest finds this by argument-dependent lookup and prints the input text of a failing case
// instead of the raw bytes of the struct.
void PrintTo(const VersionCase& c, std::ostream* os) {
    *os << '"' << c.given.toStdString() << '"';
}

class ClientVersionSplit : public ::testing::TestWithParam<VersionCase> {};

// Only the first semicolon cuts: "a;b;c" gives version "a" and date "b;c". Without a semicolon the
// whole text is the version and the date is empty.
TEST_P(ClientVersionSplit, SplitsAtTheFirstSemicolon) {
    const TDatosSesion values = loaded(QString(), GetParam().given);
    EXPECT_EQ(values.gStVersionCliente, GetParam().version);
    EXPECT_EQ(values.gStFechaCliente, GetParam().date);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClientVersionSplit,
    ::testing::Values(VersionCase{QStringLiteral("14.2;2020-05-01"), QStringLiteral("14.2"),
                                  QStringLiteral("2020-05-01")},
                      VersionCase{QStringLiteral("14.2"), QStringLiteral("14.2"), QString()},
                      VersionCase{QStringLiteral("a;b;c"), QStringLiteral("a"), QStringLiteral("b;c")},
                      VersionCase{QStringLiteral(";"), QString(), QString()},
                      VersionCase{QString(), QString(), QString()}));

TEST(TDatosSesion, LeavesACondicionOfBlanksUnchanged) {
    EXPECT_EQ(loaded(QStringLiteral("   "), {}).gStCondicion, QStringLiteral("   "));
}

// The clause stands between double quotes inside the text; the quotes and everything around them
// are dropped.
TEST(TDatosSesion, ReducesACondicionToItsLastAndClause) {
    EXPECT_EQ(loaded(QStringLiteral("X \"AND COD_EMPL = 5\" Y"), {}).gStCondicion,
              QStringLiteral("AND COD_EMPL = 5"));
    // Text that is not blank but holds no quoted AND clause ends up empty, unlike the text of
    // blanks above, which is kept.
    EXPECT_EQ(loaded(QStringLiteral("X Y"), {}).gStCondicion, QString());
}

} // namespace
