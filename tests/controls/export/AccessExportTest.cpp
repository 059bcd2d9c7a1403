// The database-file export read back with the SQLite library: one table named after the dataset,
// columns typed from the fields, every record, names that cannot change the statement, and the old
// file untouched by a Cancel.
#include "controls/Messages.h"
#include "controls/export/TFrmEspera.h"
#include "controls/export/TVAccessExport.h"
#include "platform/data/Exceptions.h"
#include "platform/ui/ScriptedDialogs.h"
#include "tests/controls/export/ExportFixture.h"

#include <QPushButton>
#include <QTimer>

#include <sqlite3.h>

#include <gtest/gtest.h>

using controls::TVAccessExport;
using namespace export_test;

namespace {

// Every row of a query as texts ("NULL" for Null, the storage class after a colon).
QStringList query(const QString& path, const QString& sql) {
    // Failures come back as a one-line result, either "cannot open" or SQLite's own message, so a
    // comparison shows the cause instead of an empty list.
    sqlite3* db = nullptr;
    QStringList out;
    // Read-only mode does not create a file, so a missing export is an error here and not a new
    // empty database.
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite can hand out a handle even when opening fails, and it has to be closed too.
        sqlite3_close(db);
        return {QStringLiteral("cannot open")};
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            QStringList row;
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                // The storage class is read before the text, because asking for the text may
                // convert the value and leave the reported type undefined.
                const int type = sqlite3_column_type(stmt, i);
                if (type == SQLITE_NULL) {
                    row << QStringLiteral("NULL");
                    // Null gets no class suffix, which keeps it apart from a stored text "NULL",
                    // shown as NULL:text.
                    continue;
                }
                const char* kind = type == SQLITE_INTEGER ? "int"
                                   : type == SQLITE_FLOAT ? "real"
                                   : type == SQLITE_TEXT  ? "text"
                                                          : "blob";
                // An integer 3 reads 3:int and a real zero 0.0:real, so a value stored in the
                // wrong class fails the comparison.
                row << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i))) + u':' +
                           QLatin1String(kind);
            }
            out << row.join(u'|');
        }
    } else {
        // The message belongs to the connection, so it is copied before the close below.
        out << QString::fromUtf8(sqlite3_errmsg(db));
    }
    // Finalizing a null statement does nothing, so this also serves the error path. It must come
    // before the close, which refuses while a statement is still open.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return out;
}

class AccessExport : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        fillFixture(ds);
        // The file does not exist yet, and FileName is left empty, so a test either scripts the
        // save dialog or sets the name itself.
        path = dir.filePath(QStringLiteral("salida.sqlite"));
        exporter.Dataset = &ds;
    }
    // The hook is static and would otherwise cancel or observe exports in later tests.
    void TearDown() override { controls::TFrmEspera::setStartedHook({}); }

    QTemporaryDir dir;
    platform::ClientDataSet ds;
    QString path;
    // What the dialogs report through this callback becomes a test failure.
    platform::ScriptedDialogs dialogs{[](const QString& m) { ADD_FAILURE() << m.toStdString(); }};
    TVAccessExport exporter;
};

TEST_F(AccessExport, CopiesEveryRecordIntoATableNamedAfterTheDataset) {
    bool calcRan = false;
    // Replaces the fixture's own calculation with a flag, so the test can tell when the dataset
    // calls its handler.
    ds.OnCalcFields = [&](platform::DataSet&) { calcRan = true; };
    // Starting on the last record shows that the export goes back to the first one by itself: all
    // three rows must arrive.
    ds.Last();
    exporter.Campos = {QStringLiteral("nom_empl"), QStringLiteral("val_inca"), QStringLiteral("num_dias"),
                       QStringLiteral("fec_desd"), QStringLiteral("act_hora"), QStringLiteral("obs_inca"),
                       QStringLiteral("DtfDoble")};
    dialogs.expectSaveFile(path);
    // Moving to the last record may already have run the handler, so the flag is cleared just
    // before the export.
    calcRan = false;
    exporter.ExportarDataSet();

    EXPECT_EQ(dialogs.requests().at(0).caption, controls::msg::baseDatosDialogoTitulo());
    // Seven fields were asked for and six columns are expected. The field size goes into the type,
    // so a String of 40 becomes VARCHAR(40), and both date kinds become DATETIME.
    EXPECT_EQ(query(path, QStringLiteral("SELECT name, type FROM pragma_table_info('QryNmIncap')")),
              (QStringList{"nom_empl:text|VARCHAR(40):text", "val_inca:text|DOUBLE:text",
                           "num_dias:text|INTEGER:text", "fec_desd:text|DATETIME:text",
                           "act_hora:text|DATETIME:text", "obs_inca:text|TEXT:text"}))
        << "a calculated field has no column";
    // Ordering by rowid fixes the order to that of insertion, which the comparisons by index rely
    // on.
    const QStringList rows = query(path, QStringLiteral("SELECT * FROM QryNmIncap ORDER BY rowid"));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.at(0), QStringLiteral("José \"Pepe\" Núñez:text|1234567.891:real|3:int|2026-03-15:text|"
                                         "2026-03-16 08:30:15:text|línea 1\r\nlínea 2:text"));
    // The long text is checked by its length, 40000, and not by its content. In this Null record
    // the Float becomes 0.0, but the Integer and the date stay NULL.
    EXPECT_EQ(query(path, QStringLiteral("SELECT nom_empl, val_inca, num_dias, fec_desd, length(obs_inca) "
                                         "FROM QryNmIncap WHERE rowid = 2")),
              (QStringList{"O'Brien & <Cía>:text|0.0:real|NULL|NULL|40000:int"}))
        << "a Null real number is stored as 0, a Null date stays empty, the long text whole";
    // The spaces around the name survive here, unlike in the workbook, and a real zero in num_dias
    // is 0:int, distinct from the NULL of the record before.
    EXPECT_TRUE(rows.at(2).startsWith(QStringLiteral("  Ñandú  :text|-0.5:real|0:int|1999-12-31:text")));

    EXPECT_EQ(ds.RecNo(), 1) << "the dataset is left on its first record";
    EXPECT_FALSE(ds.ControlsDisabled());
    // Must be checked before the next statement, which reads the calculated field and so runs the
    // handler.
    EXPECT_FALSE(calcRan) << "the calculation handler was cleared during the run";
    (void)ds.FieldByName(QStringLiteral("DtfDoble")).AsFloat();
    EXPECT_TRUE(calcRan) << "and given back";
}

TEST_F(AccessExport, NamesAreQuotedIdentifiersAndCannotChangeTheStatement) {
    platform::ClientDataSet hostile;
    // The dataset name becomes the table name. Its quote would end an identifier that was quoted
    // without doubling, and the rest would then be read as SQL.
    hostile.setName(QStringLiteral("t\"; DROP TABLE x; --"));
    platform::DataPacket packet;
    packet.fields = {export_test::fieldDef(QStringLiteral("a\"b) , c"), platform::FieldType::String, 10),
                     export_test::fieldDef(QStringLiteral("flag"), platform::FieldType::Boolean),
                     export_test::fieldDef(QStringLiteral("big"), platform::FieldType::LargeInt)};
    // 9007199254740993 is 2 to the power 53 plus 1, the first whole number a double cannot hold;
    // passing through one would change the last digit.
    packet.rows = {{QStringLiteral("v"), true, qlonglong(9007199254740993)}};
    hostile.setData(std::move(packet));
    exporter.Dataset = &hostile;
    exporter.FileName = path;
    exporter.Campos = {QStringLiteral("a\"b) , c"), QStringLiteral("flag"), QStringLiteral("big")};
    exporter.ExportarDataSet();
    // Exactly one schema entry bearing the whole name: nothing was split off or run as a second
    // statement.
    EXPECT_EQ(query(path, QStringLiteral("SELECT name FROM sqlite_master")),
              QStringList{"t\"; DROP TABLE x; --:text"});
    EXPECT_EQ(
        query(path, QStringLiteral("SELECT name, type FROM pragma_table_info('t\"; DROP TABLE x; --')")),
        (QStringList{"a\"b) , c:text|VARCHAR(10):text", "flag:text|TEXT:text", "big:text|TEXT:text"}))
        << "types without a column type of their own get a text column; no chosen field is dropped";
    // Inside a quoted identifier a doubled quote stands for one, so this names the same table. The
    // Boolean arrives as the text True and the big number with every digit.
    EXPECT_EQ(query(path, QStringLiteral("SELECT * FROM \"t\"\"; DROP TABLE x; --\"")),
              QStringList{"v:text|True:text|9007199254740993:text"});
}

TEST_F(AccessExport, CancelAndFailuresLeaveTheOldFileAsItWas) {
    // Any recognisable bytes will do: if the export opened or truncated the target before
    // finishing, they would change.
    writeAll(path, "old database");
    exporter.FileName = path;
    exporter.Campos = {QStringLiteral("nom_empl")};
    // The click is queued from the start of the wait box and takes effect when the export lets
    // events run, as a user's click would.
    controls::TFrmEspera::setStartedHook(
        [](controls::TFrmEspera& box) { QTimer::singleShot(0, box.BtnCancelar, &QPushButton::click); });
    EXPECT_THROW(exporter.ExportarDataSet(), platform::EAbort);
    EXPECT_EQ(readAll(path), QByteArray("old database"));
    // Without this the next export would be cancelled as well and would not reach the failure it
    // is meant to show.
    controls::TFrmEspera::setStartedHook({});

    exporter.Campos = {QStringLiteral("DtfDoble")}; // no column at all: the table cannot be created
    EXPECT_THROW(exporter.ExportarDataSet(), platform::Exception);
    EXPECT_EQ(readAll(path), QByteArray("old database"));
    // Hidden files are listed too, so a temporary file with a leading dot would count. The single
    // entry is the old file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1)
        << "no temporary file is left";

    exporter.FileName.clear();
    // With no file name the exporter asks for one; nullopt plays the user closing that dialog.
    dialogs.expectSaveFile(std::nullopt);
    exporter.ExportarDataSet();
    EXPECT_EQ(readAll(path), QByteArray("old database")) << "a cancelled dialog does nothing";
}

} // namespace
