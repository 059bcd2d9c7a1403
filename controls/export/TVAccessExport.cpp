/*
 * Copies the chosen data fields of a dataset into one table of a new SQLite file. ExportarDataSet
 * settles the path, shows the wait box and has writeDatabase fill a temporary path; the commit of
 * the target follows only if nothing was thrown. The vector of fields built at the start fixes the
 * order of the table's columns, of the statement's parameters and of the values bound for each
 * record. Database and Statement free their SQLite handles in their destructors, so handles they
 * hold are released when an exception unwinds the export.
 */
#include "controls/export/TVAccessExport.h"

#include "controls/Messages.h"
#include "controls/export/ExportFileTarget.h"
#include "controls/export/ExportRun.h"
#include "controls/export/TFrmEspera.h"
#include "platform/data/DataSet.h"
#include "platform/data/Exceptions.h"
#include "platform/data/Field.h"
#include "platform/data/TDateTime.h"
#include "platform/ui/Dialogs.h"

#include <sqlite3.h>

#include <vector>

using platform::FieldType;

namespace controls {

namespace {

// The open database; closed in every case.
class Database {
public:
    explicit Database(const QString& path) {
        const QByteArray name = path.toUtf8();
        const int rc =
            sqlite3_open_v2(name.constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK)
            fail(path);
    }
    // After an exception between BEGIN and COMMIT the transaction is still open here, and closing
    // the connection rolls it back.
    ~Database() { sqlite3_close_v2(db_); }
    sqlite3* get() const { return db_; }
    // sqlite3_errmsg describes the latest call on the connection, so this must run before any
    // other SQLite call. Without a handle there is no message to ask for, and the function's name
    // takes its place.
    [[noreturn]] void fail(const QString& path) const {
        throw platform::Exception(msg::exportArchivoNoEscrito(
            path, QString::fromUtf8(db_ ? sqlite3_errmsg(db_) : "sqlite3_open_v2")));
    }
    void exec(const QString& sql, const QString& path) const {
        if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            fail(path);
    }

private:
    sqlite3* db_ = nullptr;
};

class Statement {
public:
    Statement(const Database& db, const QString& sql, const QString& path) {
        if (sqlite3_prepare_v2(db.get(), sql.toUtf8().constData(), -1, &stmt_, nullptr) != SQLITE_OK)
            db.fail(path);
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

// Midnight is written as a bare date: 5 March 2024 at 00:00 gives "2024-03-05", at 14:30 it gives
// "2024-03-05 14:30:00". One column can therefore hold both forms.
QString isoText(const platform::TDateTime& value) {
    const QDateTime moment = value.toDateTime();
    if (moment.time().msecsSinceStartOfDay() == 0)
        return moment.date().toString(Qt::ISODate);
    return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Binds one field of the current record to parameter index, counted from 1. Every path must bind
// something, if only NULL: sqlite3_reset keeps old bindings, so a skipped parameter would repeat
// the previous record's value.
void bindValue(sqlite3_stmt* stmt, int index, const platform::Field& field) {
    const FieldType t = field.DataType();
    if (t == FieldType::Float) {
        // A real-number column takes 0 for a missing value.
        sqlite3_bind_double(stmt, index, field.IsNull() ? 0.0 : field.AsFloat());
        return;
    }
    if (field.IsNull()) {
        sqlite3_bind_null(stmt, index);
        return;
    }
    switch (t) {
    case FieldType::Date:
    case FieldType::DateTime: {
        const platform::TDateTime value = field.AsDateTime();
        // A date value of zero or less counts as no date and is stored as NULL.
        if (value.value() > 0) {
            const QByteArray text = isoText(value).toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes during the call; text is destroyed at
            // the end of this block, before the statement is stepped.
            sqlite3_bind_text(stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_null(stmt, index);
        }
        return;
    }
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt:
        sqlite3_bind_int64(stmt, index, field.AsLargeInt());
        return;
    case FieldType::Blob: {
        const QByteArray bytes = field.Value().toByteArray();
        sqlite3_bind_blob(stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        return;
    }
    // Types without a case of their own travel as text, which matches the TEXT column tipoColumna
    // gives them.
    default: {
        const QByteArray text = field.AsString().toUtf8();
        sqlite3_bind_text(stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        return;
    }
    }
}

} // namespace

TVAccessExport::TVAccessExport(QWidget* owner) : owner_(owner) {}

QString TVAccessExport::tipoColumna(FieldType type, int size) {
    switch (type) {
    case FieldType::String:
        // SQLite does not enforce the length; the CHAR in the type name gives the column text
        // affinity, so digit-only codes keep their leading zeros.
        return QStringLiteral("VARCHAR(%1)").arg(size);
    case FieldType::SmallInt:
        return QStringLiteral("SMALLINT");
    case FieldType::Integer:
        return QStringLiteral("INTEGER");
    case FieldType::Float:
        return QStringLiteral("DOUBLE");
    case FieldType::Date:
    case FieldType::DateTime:
        // This name has numeric affinity in SQLite, but ISO dates do not read as numbers and stay
        // text.
        return QStringLiteral("DATETIME");
    case FieldType::Blob:
        return QStringLiteral("BLOB");
    default:
        // Memo and every type without a column type of its own: text (a "MEMO" column would take
        // SQLite's numeric affinity and turn digit-only texts into numbers).
        return QStringLiteral("TEXT");
    }
}

// Identifiers cannot be bound as parameters, so table and column names enter the SQL text through
// here. Doubling inner quotes keeps a name from ending its own quoting.
QString TVAccessExport::quoteIdentifier(const QString& name) {
    QString quoted = name;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

void TVAccessExport::ExportarDataSet() {
    if (Dataset == nullptr)
        throw platform::Exception(msg::exportSinDataset());
    if (FileName.trimmed().isEmpty()) {
        const std::optional<QString> chosen =
            platform::saveFileDialog(msg::baseDatosDialogoTitulo(), QString(),
                                     {msg::baseDatosDialogoFiltro()}, QStringLiteral("sqlite"));
        if (!chosen || chosen->trimmed().isEmpty())
            return;
        // The choice stays in FileName, so a second run of the same object writes to that path
        // without asking.
        FileName = *chosen;
    }
    const QString path = FileName.trimmed();
    TFrmEspera wait(owner_);
    wait.setMessage(msg::esperaBaseDatos());
    wait.start();
    ExportFileTarget target(path);
    // The statement and the connection are closed when this returns, so commit() deals with a
    // finished file.
    writeDatabase(target.tempPath(), wait);
    target.commit();
}

void TVAccessExport::writeDatabase(const QString& path, TFrmEspera& wait) {
    platform::DataSet& ds = *Dataset;
    std::vector<const platform::Field*> fields;
    QStringList columns;
    for (const QString& name : Campos) {
        const platform::Field* field = ds.FindField(name);
        // Unknown names and fields that are not data fields are passed over without an error, so
        // the table can have fewer columns than Campos has names.
        if (field == nullptr || field->FieldKind() != platform::FieldKind::Data)
            continue;
        fields.push_back(field);
        columns.append(quoteIdentifier(field->FieldName()) + u' ' +
                       tipoColumna(field->DataType(), field->Size()));
    }
    const QString table = quoteIdentifier(ds.Name());

    ExportRun run(ds, ExportRun::CalcFields::Clear);
    // Locals are destroyed in reverse order: statement, database, this guard, then run. The
    // dataset thus goes back to its first record while the ExportRun is still in force, on failure
    // and Cancel as well.
    struct BackToFirst {
        platform::DataSet& ds;
        ~BackToFirst() {
            if (ds.Active())
                ds.First();
        }
    } backToFirst{ds};

    Database db(path);
    // The file is new and private until renamed: no journal needed beyond the one transaction.
    db.exec(QStringLiteral("PRAGMA journal_mode=MEMORY"), path);
    db.exec(QStringLiteral("CREATE TABLE ") + table + QStringLiteral(" (") + columns.join(u',') + u')', path);
    if (fields.empty())
        return;
    // One mark per column: three fields give VALUES (?,?,?).
    QStringList marks;
    for (std::size_t i = 0; i < fields.size(); ++i)
        marks.append(QStringLiteral("?"));
    // Without an explicit transaction SQLite would commit after every INSERT, which is far slower.
    db.exec(QStringLiteral("BEGIN"), path);
    // Prepared once and reused for each record. The table must exist by now, because SQLite
    // resolves its name while preparing.
    Statement insert(
        db, QStringLiteral("INSERT INTO ") + table + QStringLiteral(" VALUES (") + marks.join(u',') + u')',
        path);
    ds.First();
    while (!ds.Eof()) {
        for (std::size_t i = 0; i < fields.size(); ++i)
            bindValue(insert.get(), int(i) + 1, *fields[i]);
        if (sqlite3_step(insert.get()) != SQLITE_DONE)
            db.fail(path);
        // The statement must be reset before new values can be bound to it.
        sqlite3_reset(insert.get());
        // Asked after each record. The exception skips COMMIT here and the target's commit() in
        // ExportarDataSet.
        if (!wait.pump())
            throw platform::EAbort();
        ds.Next();
    }
    db.exec(QStringLiteral("COMMIT"), path);
}

} // namespace controls
