/*
 * Tests the calls that HostLibraryCalls makes into shared libraries found in a suite folder. Each
 * test starts with an empty temporary folder, named in an environment variable, copies into it
 * just the libraries that should be present and then makes the calls. A log file in that folder,
 * read back through calls(), shows which entry points ran, in which order and with which
 * arguments. Where a library is absent, the tests check the raised text, the false result or the
 * error fallback instead.
 */
#include "core/HostLibraryCalls.h"
#include "platform/data/Exceptions.h"
#include "platform/ui/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// A suite folder of its own with a chosen set of the stand-in libraries and a call log.
class HostLibraryCallsTest : public ::testing::Test {
protected:
    // Runs before any call is made, so the folder and the log path are in place when the first
    // library is looked for. An ASSERT that fails here keeps the test body from running.
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(QDir().mkpath(home.path() + QStringLiteral("/lib")));
        qputenv("VELMOR_HOME", home.path().toLocal8Bit());
        qputenv("XOQ_STUB_LOG", logPath().toLocal8Bit());
        qputenv("XOQ_STUB_NO_DIALOG", "1");
    }

    // The environment belongs to the whole process; without this the two variables would still
    // name this test's folder after home has deleted it.
    void TearDown() override {
        qunsetenv("VELMOR_HOME");
        qunsetenv("XOQ_STUB_LOG");
    }

    QString logPath() const { return home.path() + QStringLiteral("/calls.log"); }

    // Copies one library into the suite folder, for example XoqNota as libXoqNota.so. QFile::copy
    // does not overwrite, so installing the same library twice in one test fails. The ASSERT
    // leaves only this helper, not the test that called it.
    void install(const char* library) {
        const QString name = QStringLiteral("lib%1.so").arg(QLatin1String(library));
        ASSERT_TRUE(QFile::copy(QStringLiteral(PTOLVEX_SUITE_LIB_DIR "/") + name,
                                home.path() + QStringLiteral("/lib/") + name))
            << name.toStdString();
    }

    // A log that cannot be opened counts as no calls, so a test can expect an empty list before
    // any library has written to it.
    QStringList calls() const {
        QFile file(logPath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Gives an empty text when nothing is raised, so comparing with an expected message also fails
    // in that case. Exceptions of other families pass through to the test.
    static QString raisedMessage(const std::function<void()>& call) {
        try {
            call();
        } catch (const platform::Exception& error) {
            return error.message();
        }
        return {};
    }

    // Declared before libraries and therefore destroyed after it, so the folder still exists while
    // the object that loaded files from it goes away.
    QTemporaryDir home;
    HostLibraryCalls libraries;
};

TEST_F(HostLibraryCallsTest, AMissingLibraryRaisesItsMessageAndIsTriedAgainAtTheNextUse) {
    EXPECT_EQ(raisedMessage([&] { libraries.MostrarPantalla(); }),
              QStringLiteral("No se ha sido posible cargar la librería de Reportes: XoqManRepo.dll."));
    // The same object is used before and after the file appears, so a failed load must not be
    // remembered as final.
    install("XoqManRepo");
    EXPECT_TRUE(libraries.MostrarPantalla());
    EXPECT_EQ(calls(), QStringList{QStringLiteral("XoqManRepo: MostrarPantalla()")});
}

TEST_F(HostLibraryCallsTest, EachLibraryRaisesItsOwnLoadFailureText) {
    // Starts as true so that the last check can tell that the call cleared it.
    bool changed = true;
    // Kept as callables because the functions have different signatures. The whole text is
    // compared, including the carriage return between the two lines of the last message.
    const std::vector<std::pair<std::function<void()>, QString>> cases{
        {[&] {
             libraries.FGenerarGrafica(1, nullptr, nullptr, QStringLiteral("VPtolvex"), QStringLiteral("U"));
         },
         QStringLiteral("No se ha sido posible cargar la librería Gráficos: XoqrGrafica.dll.")},
        {[&] { libraries.FGenerarCorreo(1, nullptr, QStringLiteral("VPtolvex"), {}, {}, {}); },
         QStringLiteral("No se ha sido posible cargar la librería de Correos: XoqCorreo.dll.")},
        {[&] { libraries.EliminarReporteDinamico(1, nullptr, nullptr, 1, {}, {}, {}, {}, {}, changed); },
         QStringLiteral("No se ha sido posible cargar la librería de reportes dinámicos: XoqDReport.dll.")},
        {[&] { libraries.EditarCombinacionWord(1, nullptr, 1, {}, {}, {}, {}, {}, nullptr); },
         QStringLiteral("No se ha sido posible cargar la librería Combinación con Word: XoqGnFunci.dll.")},
        {[&] { libraries.actprogserv({}, {}, {}); },
         QStringLiteral(
             "No fue posible cargar la Librería de Actualización de Programas Velmor 12.6: xoqsrlocal.dll")},
        {[] { HostLibraryCalls::paramsBeforeWebLink(); },
         QStringLiteral(
             "No ha sido posible encontrar la librería de parámetros Velmor Sarnith: XoqParams.dll\r"
             "Verifique con el administrador del sistema por favor.")}};
    for (const auto& [call, message] : cases)
        EXPECT_EQ(raisedMessage(call), message);
    // EliminarReporteDinamico raised its load failure, yet the flag is false: it has to be cleared
    // before the library is tried.
    EXPECT_FALSE(changed);
}

TEST_F(HostLibraryCallsTest, ParamsAtSetUpIsSilentWithoutTheLibraryAndCallsGetThenSetWithIt) {
    HostLibraryCalls::paramsAtSetUp();
    EXPECT_TRUE(calls().isEmpty());
    install("XoqParams");
    HostLibraryCalls::paramsAtSetUp();
    HostLibraryCalls::paramsBeforeWebLink();
    // The first two lines come from paramsAtSetUp(), which sets without a text; the third, with
    // the product text, comes from paramsBeforeWebLink(). The paramsAtSetUp() call made before the
    // install left no line.
    const QStringList expected{QStringLiteral("XoqParams: GetParams()"),
                               QStringLiteral("XoqParams: SetParams()"),
                               QStringLiteral("XoqParams: SetParams(Velmor by Sarnith V14.0)")};
    EXPECT_EQ(calls(), expected);
}

TEST_F(HostLibraryCallsTest, TheErrorLibraryGetsTheKindLetterOfEachException) {
    install("XoqError");
    const platform::EDatabaseError database(QStringLiteral("Registro bloqueado"));
    const platform::EConvertError conversion(QStringLiteral("'x' no es un valor entero válido"));
    const std::runtime_error other("fallo");
    libraries.PGnMostrarError(7, QStringLiteral("Incapacidades"), &database);
    libraries.PGnMostrarError(7, QStringLiteral("Incapacidades"), &conversion);
    libraries.PGnMostrarError(7, QStringLiteral("Incapacidades"), &other);
    libraries.PGnMostrarError(7, QStringLiteral("Incapacidades"), nullptr);
    // The letter follows the type of the exception: D for a database error, C for a conversion
    // error, X for another std::exception and G for a null pointer. The runtime_error is reported
    // under the class name std::exception, and the null pointer leaves both class and message
    // empty.
    const QStringList expected{
        QStringLiteral(
            "XoqError: PGnMostrarError(7, Incapacidades, D, 0, EDatabaseError, Registro bloqueado)"),
        QStringLiteral("XoqError: PGnMostrarError(7, Incapacidades, C, 0, EConvertError, 'x' no es un valor "
                       "entero válido)"),
        QStringLiteral("XoqError: PGnMostrarError(7, Incapacidades, X, 0, std::exception, fallo)"),
        QStringLiteral("XoqError: PGnMostrarError(7, Incapacidades, G, 0, , )")};
    EXPECT_EQ(calls(), expected);
}

TEST_F(HostLibraryCallsTest, OutOfMemoryIsRaisedAgainInsteadOfShown) {
    install("XoqError");
    const std::bad_alloc outOfMemory;
    // The library is installed and yet the log stays empty, so the check for bad_alloc has to come
    // before the library is called.
    EXPECT_THROW(libraries.PGnMostrarError(7, {}, &outOfMemory), std::bad_alloc);
    EXPECT_TRUE(calls().isEmpty());
}

TEST_F(HostLibraryCallsTest, WithoutTheErrorLibraryTheBuiltInFallbackShowsTheErrorAndNothingRaises) {
    QStringList shown;
    // Takes the place of the built-in display, so the test sees title, kind letter and message as
    // separate values and no dialog opens.
    libraries.setErrorFallback([&](const QString& title, const QString& kind, const QString& message) {
        shown << title + QLatin1Char('|') + kind + QLatin1Char('|') + message;
    });
    const platform::EDatabaseError error(QStringLiteral("Registro bloqueado"));
    // A failure to load the error library must not hide the error being reported: the original
    // text comes first, then a blank line, then the load failure.
    EXPECT_NO_THROW(libraries.PGnMostrarError(7, QStringLiteral("Incapacidades"), &error));
    EXPECT_EQ(shown, QStringList{QStringLiteral(
                         "Incapacidades|D|Registro bloqueado\n\n"
                         "No se ha sido posible cargar la librería de Errores: XoqError.dll.")});
}

TEST_F(HostLibraryCallsTest, TheBuiltInFallbackShowsTheErrorThroughTheDialogSeam) {
    // No fallback is set here, so the built-in one runs. The scripted dialogs take its message
    // instead of a real window, and a mismatch is reported as a test failure.
    platform::ScriptedDialogs dialogs([](const QString& failure) { ADD_FAILURE() << failure.toStdString(); });
    dialogs.expectMessage(
        QStringLiteral("'x' no es un valor entero válido\n\n"
                       "No se ha sido posible cargar la librería de Errores: XoqError.dll."));
    const platform::EConvertError error(QStringLiteral("'x' no es un valor entero válido"));
    libraries.PGnMostrarError(7, QStringLiteral("Incapacidades"), &error);
    dialogs.verify();
}

TEST_F(HostLibraryCallsTest, ThePasswordReachesMailButIsNeverLogged) {
    install("XoqCorreo");
    EXPECT_TRUE(libraries.FGenerarCorreo(3, nullptr, QStringLiteral("VPtolvex"), QStringLiteral("ADMIN"),
                                         QStringLiteral("secreto"), QStringLiteral("select 1")));
    // The expected line has *** in the place of the password while the arguments around it appear
    // in clear.
    EXPECT_EQ(calls(),
              QStringList{QStringLiteral("XoqCorreo: FGenerarCorreo(3, VPtolvex, ADMIN, ***, select 1)")});
}

TEST_F(HostLibraryCallsTest, NotePrintingWithoutItsLibraryDoesNothingAndWithItPrints) {
    // Here a missing library gives false instead of raising, so callers have to look at the result
    // to know whether anything was printed.
    EXPECT_FALSE(HostLibraryCalls::PImprimirNota(1, nullptr, {}, {}, {}, {}, {}, {}));
    install("XoqNota");
    EXPECT_TRUE(HostLibraryCalls::PImprimirNota(
        1, nullptr, QStringLiteral("ADMIN"), QStringLiteral("frmNmIncap"), QStringLiteral("COD_EMPL"),
        QStringLiteral("Asunto"), QStringLiteral("NM_INCAP"), QStringLiteral("select 1")));
    EXPECT_EQ(calls().size(), 1);
}

TEST_F(HostLibraryCallsTest, AMissingEntryPointDoesNothing) {
    // The parameter library has no MostrarPantalla: put it in the report manager's place.
    ASSERT_TRUE(QFile::copy(QStringLiteral(PTOLVEX_SUITE_LIB_DIR "/libXoqParams.so"),
                            home.path() + QStringLiteral("/lib/libXoqManRepo.so")));
    // The file loads and only the lookup of the function fails, so the result is false and not the
    // exception that a missing file raises.
    EXPECT_FALSE(libraries.MostrarPantalla());
    EXPECT_TRUE(calls().isEmpty());
}

} // namespace
