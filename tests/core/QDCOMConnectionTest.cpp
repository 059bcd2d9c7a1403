// The server connection: its failure message, the second identity's property rules, the class
// registry, the computer name's host and port, and late-bound calls by reference.
#include "core/QDCOMConnection.h"
#include "core/AppServerClassRegistry.h"
#include "platform/data/Exceptions.h"
#include "platform/sys/SuiteFolder.h"
#include "tests/core/FakeAppServer.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The GUID getter returns upper case with braces, so this constant is written that way and tests
// can compare it as plain text, even after a GUID was set in lower case.
const QString kProgram = QStringLiteral("VPtolvexBD.VPtolvex");
const QString kClassId = QStringLiteral("{B84E2D17-5C69-4A3F-8E0D-2C71F9A6B345}");

// A suite folder of its own for every test (registry and settings start empty).
class SuiteFolderFixture : public ::testing::Test {
protected:
    // The old value is read before it is overwritten, because TearDown puts it back. Without that,
    // later tests in the same process would keep pointing at a folder that is deleted with home_.
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        previous_ = qgetenv("VELMOR_HOME");
        qputenv("VELMOR_HOME", home_.path().toUtf8());
    }
    void TearDown() override { qputenv("VELMOR_HOME", previous_); }

    // The home starts empty, so the version folder has to be created before the file can be
    // opened. Each call replaces the whole ini file, and the text reaches the disk when the QFile
    // is destroyed on return, so a connection that reads the setting afterwards sees it.
    void writeSetting(const QString& text) {
        QDir().mkpath(platform::SuiteFolder::versionFolder());
        QFile file(platform::SuiteFolder::versionFolder() + QStringLiteral("/ptolvex.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }

    // Deletes its folder when the fixture object is destroyed, which googletest does after
    // TearDown has restored the variable.
    QTemporaryDir home_;
    QByteArray previous_;
};

// A port nothing listens on.
int closedPort() {
    QTcpServer probe;
    // Port 0 lets the system pick a free port. The number must be read before close(), since a
    // closed QTcpServer reports 0.
    probe.listen(QHostAddress::LocalHost, 0);
    const int port = probe.serverPort();
    probe.close();
    return port;
}

// Returns a marker text when nothing was thrown, so a missing exception shows up as a readable
// mismatch in the caller's check. Exceptions of other types pass through and fail the test.
QString caughtMessage(const std::function<void()>& action) {
    try {
        action();
    } catch (const platform::Exception& e) {
        return e.message();
    }
    return QStringLiteral("<no exception>");
}

} // namespace

// Pins the full text, separators included: they are bare carriage returns, doubled where a blank
// line is wanted, with no line feeds.
TEST(ConnectionFailureMessage, NamesComponentComputerServerAndCaughtText) {
    EXPECT_EQ(QDCOMConnection::connectionFailureMessage(QStringLiteral("DCOMCnction"),
                                                        QStringLiteral("SRV01"), QStringLiteral("App.Dmr"),
                                                        QStringLiteral("Access denied")),
              QStringLiteral("QDCOM DCOMCnction. Non successful connection Server!\r\r"
                             "ComputerName: SRV01\rServer Name: App.Dmr\r\rError message:\rAccess denied"));
}

TEST(ConnectionFailureMessage, BlankComputerNameReadsLocalMachine) {
    // A null string and one made only of spaces must both count as blank.
    for (const QString& blank : {QString(), QStringLiteral("   ")}) {
        const QString text = QDCOMConnection::connectionFailureMessage(
            QStringLiteral("C"), blank, QStringLiteral("S"), QStringLiteral("x"));
        EXPECT_TRUE(text.contains(QStringLiteral("\r\rComputerName: LocalMachine\rServer Name: S\r")))
            << text.toStdString();
    }
}

TEST(ConnectionFailureMessage, KeepsComputerNameUntrimmed) {
    const QString text = QDCOMConnection::connectionFailureMessage(
        QStringLiteral("C"), QStringLiteral(" srv:81 "), QStringLiteral("S"), QStringLiteral("x"));
    // Two spaces follow the colon: one belongs to the label and one to the name. Trimming decides
    // only whether the name is blank; the name itself is shown as typed, unlike in endpointOf,
    // which drops outer spaces.
    EXPECT_TRUE(text.contains(QStringLiteral("ComputerName:  srv:81 \r"))) << text.toStdString();
}

using ConnectionTest = SuiteFolderFixture;

TEST_F(ConnectionTest, UnreachableServerRaisesTheRewordedMessage) {
    QDCOMConnection connection;
    connection.setName(QStringLiteral("DCOMCnction"));
    const QString computer = QStringLiteral("127.0.0.1:%1").arg(closedPort());
    connection.setComputerName(computer);
    connection.setServerName(QStringLiteral("App.Dmr"));
    // Connects through the property setter, while other tests call Open(); both routes have to
    // give the reworded message.
    const QString text = caughtMessage([&] { connection.setConnected(true); });
    const QString head =
        QStringLiteral("QDCOM DCOMCnction. Non successful connection Server!\r\rComputerName: ") + computer +
        QStringLiteral("\rServer Name: App.Dmr\r\rError message:\r");
    // Only the start is compared, because the rest is the caught error, whose wording is not fixed
    // here. The size check that follows proves that it is not empty.
    EXPECT_TRUE(text.startsWith(head)) << text.toStdString();
    EXPECT_GT(text.size(), head.size()) << "the caught message follows";
    EXPECT_FALSE(connection.Connected());
}

TEST_F(ConnectionTest, ServerRefusesAnIdentityItDoesNotServe) {
    FakeAppServer server(kProgram, kClassId);
    QDCOMConnection connection;
    connection.setName(QStringLiteral("DCOMCnction"));
    connection.setComputerName(QStringLiteral("127.0.0.1:%1").arg(server.port()));
    // The class id matches the one the server has, so the wrong program name alone is enough for a
    // refusal.
    connection.setServerName(QStringLiteral("Otro.Servidor"));
    connection.setServerGUID(kClassId);
    const QString text = caughtMessage([&] { connection.Open(); });
    EXPECT_TRUE(text.endsWith(QStringLiteral("Error message:\rServidor no servido"))) << text.toStdString();
    EXPECT_FALSE(connection.Connected());

    // The same object is reused after the failure, which shows that a refused open leaves it able
    // to connect. The count of 1 below also proves that the refused attempt was not counted as an
    // open.
    connection.setServerName(kProgram);
    connection.Open();
    EXPECT_TRUE(connection.Connected());
    EXPECT_EQ(server.opens(), 1);
}

TEST_F(ConnectionTest, EmptyComputerNameMeansThisComputerOnTheConfiguredPort) {
    FakeAppServer server(kProgram, QString());
    // The fake server's port is known only at run time, so it goes into the ini file before
    // Open(), which has no computer name to take a port from.
    writeSetting(QStringLiteral("[Servidor]\nPuerto=%1\n").arg(server.port()));
    QDCOMConnection connection;
    connection.setServerName(kProgram);
    connection.Open();
    EXPECT_TRUE(connection.Connected());
    EXPECT_EQ(connection.remote().host(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(connection.remote().port(), server.port());
}

TEST_F(ConnectionTest, ComputerNameGivesHostAndPort) {
    writeSetting(QStringLiteral("[Servidor]\nPuerto=9123\n"));
    struct Case {
        const char* name;
        bool ok;
        const char* host;
        int port;
    };
    // Names without a port take 9123 from the setting, while " srv01:8001 " is trimmed and split
    // into srv01 and 8001. An IPv6 address needs brackets, so "[::1]" passes and "::1" is refused.
    // A colon must be followed by a number from 1 to 65535: 0, 70000, abc and nothing at all fail,
    // and so does an empty host before the colon.
    const Case cases[] = {
        {"", true, "127.0.0.1", 9123},
        {"   ", true, "127.0.0.1", 9123},
        {"srv01", true, "srv01", 9123},
        {" srv01:8001 ", true, "srv01", 8001},
        {"10.0.0.5:80", true, "10.0.0.5", 80},
        {"[::1]:8450", true, "::1", 8450},
        {"[::1]", true, "::1", 9123},
        {"srv01:", false, "", 0},
        {"srv01:0", false, "", 0},
        {"srv01:70000", false, "", 0},
        {"srv01:abc", false, "", 0},
        {"::1", false, "", 0},
        {"[::1", false, "", 0},
        {":8450", false, "", 0},
    };
    for (const Case& c : cases) {
        const auto endpoint = AppServerConnection::endpointOf(QString::fromUtf8(c.name));
        EXPECT_EQ(endpoint.ok, c.ok) << c.name;
        // Host and port mean nothing for a refused name, so the values in those rows are fillers
        // that are not compared.
        if (!c.ok)
            continue;
        EXPECT_EQ(endpoint.host, QString::fromUtf8(c.host)) << c.name;
        EXPECT_EQ(endpoint.port, c.port) << c.name;
    }
}

// Checked first with no ini file at all, then with a value that is not a number; both fall back to
// the constant.
TEST_F(ConnectionTest, DefaultPortWithoutSetting) {
    EXPECT_EQ(AppServerConnection::defaultPort(), AppServerConnection::kDefaultPort);
    writeSetting(QStringLiteral("[Servidor]\nPuerto=nada\n"));
    EXPECT_EQ(AppServerConnection::defaultPort(), AppServerConnection::kDefaultPort);
}

TEST_F(ConnectionTest, BadComputerNameFailsWithTheRewordedMessage) {
    QDCOMConnection connection;
    connection.setName(QStringLiteral("DCOMCnction"));
    // Storing the bad name does not throw, as this call is outside caughtMessage. The port, above
    // 65535, is rejected only in Open(), and that error is wrapped like a network failure.
    connection.setComputerName(QStringLiteral("srv01:99999"));
    const QString text = caughtMessage([&] { connection.Open(); });
    EXPECT_TRUE(
        text.endsWith(QStringLiteral("Error message:\rEl nombre del servidor de aplicaciones no es válido: "
                                     "srv01:99999")))
        << text.toStdString();
}

using SecondIdentityTest = SuiteFolderFixture;

TEST_F(SecondIdentityTest, EmptyGuidAfterANameKeepsTheNameAndReadsEmpty) {
    QDCOMConnection connection;
    connection.setServerGUIDNet(kClassId);
    connection.setServerNameNet(kProgram);
    // Clearing the GUID does not go back to the name: the name set just before stays.
    connection.setServerGUIDNet(QString());
    EXPECT_EQ(connection.ServerNameNet(), kProgram);
    EXPECT_EQ(connection.ServerGUIDNet(), QString());
}

TEST_F(SecondIdentityTest, UnregisteredNameStoresTheNameAndAZeroGuid) {
    QDCOMConnection connection;
    // A GUID is set first so that the empty result below proves that the unknown name replaced it.
    // A zero GUID reads as an empty string.
    connection.setServerGUIDNet(kClassId);
    connection.setServerNameNet(QStringLiteral("Nadie.Registrado"));
    EXPECT_EQ(connection.ServerNameNet(), QStringLiteral("Nadie.Registrado"));
    EXPECT_EQ(connection.ServerGUIDNet(), QString());
}

TEST_F(SecondIdentityTest, RegisteredNameAndGuidFindEachOther) {
    ASSERT_TRUE(AppServerClassRegistry::registerServer(kProgram, QUuid::fromString(kClassId)).ok());
    // Each direction uses a fresh connection, so the looked-up half can come only from the
    // registry. The name lookup ignores case but keeps the caller's spelling, whereas a lookup by
    // GUID yields the registered spelling.
    QDCOMConnection byName;
    byName.setServerNameNet(QStringLiteral("vptolvexbd.vptolvex"));
    EXPECT_EQ(byName.ServerGUIDNet(), kClassId);
    EXPECT_EQ(byName.ServerNameNet(), QStringLiteral("vptolvexbd.vptolvex")) << "the name is stored as given";

    QDCOMConnection byGuid;
    byGuid.setServerGUIDNet(kClassId.toLower());
    EXPECT_EQ(byGuid.ServerGUIDNet(), kClassId);
    EXPECT_EQ(byGuid.ServerNameNet(), kProgram);
}

// The two setters are not symmetric: an unknown GUID keeps the earlier name, while an unknown name
// resets the earlier GUID to zero.
TEST_F(SecondIdentityTest, UnregisteredGuidLeavesTheName) {
    QDCOMConnection connection;
    connection.setServerNameNet(QStringLiteral("Mi.Servidor"));
    connection.setServerGUIDNet(kClassId);
    EXPECT_EQ(connection.ServerNameNet(), QStringLiteral("Mi.Servidor"));
    EXPECT_EQ(connection.ServerGUIDNet(), kClassId);
}

TEST_F(SecondIdentityTest, MalformedGuidRaisesAConversionError) {
    QDCOMConnection connection;
    // The three forms are a GUID without braces, one that is far too short, and one of the right
    // length whose last digit is not hexadecimal.
    for (const QString& bad : {QStringLiteral("B84E2D17-5C69-4A3F-8E0D-2C71F9A6B345"), QStringLiteral("{x}"),
                               QStringLiteral("{B84E2D17-5C69-4A3F-8E0D-2C71F9A6B34Z}")})
        EXPECT_THROW(connection.setServerGUIDNet(bad), platform::EConvertError) << bad.toStdString();
}

// A GUID counts as empty when its first three groups are zero, whatever follows them. Changing the
// third group from 0000 to 0001 is enough to make the whole text readable again.
TEST_F(SecondIdentityTest, GuidWithZeroFirstGroupsReadsEmpty) {
    QDCOMConnection connection;
    connection.setServerGUIDNet(QStringLiteral("{00000000-0000-0000-8E0D-2C71F9A6B345}"));
    EXPECT_EQ(connection.ServerGUIDNet(), QString());
    connection.setServerGUIDNet(QStringLiteral("{00000000-0000-0001-8E0D-2C71F9A6B345}"));
    EXPECT_EQ(connection.ServerGUIDNet(), QStringLiteral("{00000000-0000-0001-8E0D-2C71F9A6B345}"));
}

TEST_F(SecondIdentityTest, WhileLoadingOnlyTheNameIsStored) {
    // The class is registered on purpose: the empty GUID at the end then shows that the lookup was
    // skipped, not that it found nothing. Leaving the loading state does not make up for it
    // either.
    ASSERT_TRUE(AppServerClassRegistry::registerServer(kProgram, QUuid::fromString(kClassId)).ok());
    QDCOMConnection connection;
    connection.setLoading(true);
    connection.setServerNameNet(kProgram);
    connection.setLoading(false);
    EXPECT_EQ(connection.ServerNameNet(), kProgram);
    EXPECT_EQ(connection.ServerGUIDNet(), QString());
}

TEST_F(SecondIdentityTest, WritingEitherPropertyWhileConnectedDisconnectsFirst) {
    FakeAppServer server(kProgram, QString());
    // The second write clears a GUID that is already empty, so the disconnect must not depend on
    // the value really changing.
    const std::function<void(QDCOMConnection&)> writes[] = {
        [](QDCOMConnection& c) { c.setServerGUIDNet(kClassId); },
        [](QDCOMConnection& c) { c.setServerGUIDNet(QString()); },
        [](QDCOMConnection& c) { c.setServerNameNet(QStringLiteral("Otro.Nombre")); },
    };
    int expectedCloses = 0;
    for (const auto& write : writes) {
        QDCOMConnection connection;
        connection.setComputerName(QStringLiteral("127.0.0.1:%1").arg(server.port()));
        connection.setServerName(kProgram);
        connection.Open();
        ASSERT_TRUE(connection.Connected());
        write(connection);
        EXPECT_FALSE(connection.Connected());
        // One server serves all three connections, so its count runs 1, 2, 3. It is read while the
        // connection still exists, so the close comes from the write and not from the destructor.
        EXPECT_EQ(server.closes(), ++expectedCloses);
    }
}

TEST_F(SecondIdentityTest, ConnectingUsesTheInheritedIdentity) {
    FakeAppServer server(kProgram, kClassId);
    QDCOMConnection connection;
    connection.setComputerName(QStringLiteral("127.0.0.1:%1").arg(server.port()));
    // The second identity matches the server exactly and the inherited name does not. Open() would
    // succeed if it used the second one, so the exception and the zero opens show which identity
    // was sent.
    connection.setServerNameNet(kProgram);
    connection.setServerGUIDNet(kClassId);
    connection.setServerName(QStringLiteral("VPtolvex.VPtolvexDmr"));
    EXPECT_THROW(connection.Open(), platform::Exception);
    EXPECT_EQ(server.opens(), 0);
}

using AppServerCallTest = SuiteFolderFixture;

TEST_F(AppServerCallTest, ArgumentsComeBackByReference) {
    FakeAppServer server(kProgram, QString());
    // Plays the server side: args holds the call's parameters in order, so index 0 is the input
    // list and changes to index 1 and 2 travel back into the caller's variables. The return value
    // is the method's result.
    server.setCallHandler([](const QString& method, QVariantList& args) -> QVariant {
        if (method == QLatin1String("ProgramLogin")) {
            args[1] = QVariantList{QStringLiteral("SQLITE"), QStringLiteral("demo")};
            args[2] = QStringLiteral("sin error");
            return 0;
        }
        if (method == QLatin1String("CalculoBase")) {
            args[1] = QVariantList{1234.0};
            return true;
        }
        // Answers with text where the caller expects a number, to exercise the failed conversion
        // checked further down.
        if (method == QLatin1String("Generic"))
            return QStringLiteral("no es un número");
        return QVariant();
    });
    QDCOMConnection connection;
    connection.setComputerName(QStringLiteral("127.0.0.1:%1").arg(server.port()));
    connection.setServerName(kProgram);
    connection.Open();

    QVariantList in{QStringLiteral("x"), QStringLiteral("u")};
    QVariantList out;
    QString error;
    EXPECT_EQ(connection.AppServer().ProgramLogin(in, out, error), 0);
    EXPECT_EQ(out, (QVariantList{QStringLiteral("SQLITE"), QStringLiteral("demo")}));
    EXPECT_EQ(error, QStringLiteral("sin error"));

    QVariantList baseIn{1, 2};
    QVariantList baseOut;
    EXPECT_TRUE(connection.AppServer().CalculoBase(baseIn, baseOut));
    EXPECT_EQ(baseOut, QVariantList{1234.0});

    QVariantList genericIn{QStringLiteral("F")};
    QVariant genericOut;
    EXPECT_THROW(connection.AppServer().Generic(genericIn, genericOut), platform::EOleError)
        << "an answer that is not a number must not read as success";

    // Property writes are held on the client and not sent at once. The list on the server must
    // therefore still be empty before sendHeldPuts(), and afterwards hold both writes in the order
    // they were made.
    connection.AppServer().setModificar(true);
    connection.AppServer().setCambioDatos(false);
    EXPECT_EQ(server.puts(), QStringList()) << "puts wait for the next request";
    connection.remote().sendHeldPuts();
    EXPECT_EQ(server.puts(),
              (QStringList{QStringLiteral("Modificar=true"), QStringLiteral("CambioDatos=false")}));
}

// The connection was never opened, so the call must raise an error instead of returning a default
// value that could pass for a date.
TEST_F(AppServerCallTest, CallWhileDisconnectedRaisesTheConnectionError) {
    QDCOMConnection connection;
    EXPECT_THROW(connection.AppServer().BuscarFechaServidor(), platform::EOleError);
}

TEST(QDCOMConnectionErrors, ADatabaseFailureSaysWhatWasRefusedAndWhyWithoutTheTechnicalDetail) {
    struct Case {
        const char* detail;
        const char* reason;
    };
    // The details mix SQLite and PostgreSQL wordings, since both must lead to the same kind of
    // reason: "not authorized" and a row-level security violation both read as a missing
    // permission. The last row matches no known wording and gets the general reason.
    const Case cases[] = {
        {"basedatos: UNIQUE constraint failed: nm_incap.num_reso",
         "ya existe un registro con la misma llave."},
        {"basedatos: null value in column \"cod_empl\" violates not-null constraint",
         "falta un valor obligatorio."},
        {"basedatos: new row violates row-level security policy for table \"nm_incap\"",
         "el usuario no tiene permiso para esa operación."},
        {"basedatos: not authorized", "el usuario no tiene permiso para esa operación."},
        {"basedatos: cannot execute UPDATE in a read-only transaction", "la consulta solo admite lectura."},
        {"basedatos: database is locked", "la base de datos está ocupada; intente de nuevo."},
        {"basedatos: canceling statement due to statement timeout",
         "la operación tardó demasiado y fue cancelada."},
        {"basedatos: no such table: gn_empre",
         "falta en la base de datos una tabla o columna que la operación necesita."},
        {"basedatos: something else", "no pudo completarse; consulte al administrador del sistema."},
    };
    for (const Case& c : cases) {
        const QString text = QDCOMConnection::databaseFailureText(
            QStringLiteral("Error de la base de datos: DtsPNmIncap"), QString::fromUtf8(c.detail));
        EXPECT_EQ(text,
                  QStringLiteral("La base de datos rechazó la operación: ") + QString::fromUtf8(c.reason))
            << c.detail;
        // The first argument names DtsPNmIncap, so this guards against that internal name reaching
        // the user.
        EXPECT_FALSE(text.contains(QStringLiteral("DtsP"))) << c.detail;
    }
    // every other refusal keeps the server's own Spanish text
    EXPECT_EQ(
        QDCOMConnection::databaseFailureText(QStringLiteral("El proveedor DtsPNmConce no admite cambios"),
                                             QStringLiteral("sentencia: ")),
        QStringLiteral("El proveedor DtsPNmConce no admite cambios"));
}
