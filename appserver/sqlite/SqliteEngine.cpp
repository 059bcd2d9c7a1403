#include "appserver/sqlite/SqliteEngine.h"

#include "platform/data/FieldType.h"
#include "platform/remote/RecordWriter.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlQuery>

#include <sqlite3.h>

#include <string>
#include <vector>

namespace appserver {

namespace {

// UPPER/LOWER over the whole of Unicode (SQLite's own only folds ASCII).
template <bool Upper> void caseFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const int bytes = sqlite3_value_bytes(argv[0]);
    const QString s = QString::fromUtf8(text, bytes);
    const QByteArray out = (Upper ? s.toUpper() : s.toLower()).toUtf8();
    sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

// "yyyy-MM-dd HH:mm:ss", written digit by digit for the years of four digits (QDateTime::toString
// goes through the locale's formatter, a good part of a one-row write); other years through it.
QString storedDateTime(const QDate& date, const QTime& time) {
    if (!date.isValid())
        return QString();
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day); // the calendar's parts in one conversion
    if (year < 1000 || year > 9999)
        return date.toString(QStringLiteral("yyyy-MM-dd ")) + time.toString(QStringLiteral("HH:mm:ss"));
    char16_t text[19];
    auto put = [&text](int at, int value, int digits) {
        for (int i = digits - 1; i >= 0; --i, value /= 10)
            text[at + i] = char16_t(u'0' + value % 10);
    };
    put(0, year, 4);
    text[4] = u'-';
    put(5, month, 2);
    text[7] = u'-';
    put(8, day, 2);
    text[10] = u' ';
    put(11, time.hour(), 2);
    text[13] = u':';
    put(14, time.minute(), 2);
    text[16] = u':';
    put(17, time.second(), 2);
    return QString(reinterpret_cast<const QChar*>(text), 19);
}

sqlite3* handleOf(QSqlDatabase& db) {
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

// A write of the server's own run on the connection's handle: through Qt SQL, the placeholder
// bookkeeping, the copies of every bound value and the result's set-up cost as much as SQLite's own
// update by key. The handle is the Qt connection's, so the write joins its open transaction and its
// busy timeout.
class SqliteWrite : public PreparedWrite {
public:
    SqliteWrite(sqlite3* handle, sqlite3_stmt* stmt, const SqliteEngine& engine, QVector<int> valueOf)
        : handle_(handle), stmt_(stmt), engine_(engine), valueOf_(std::move(valueOf)),
          texts_(std::size_t(valueOf_.size())) {}
    ~SqliteWrite() override { sqlite3_finalize(stmt_); }
    SqliteWrite(const SqliteWrite&) = delete;
    SqliteWrite& operator=(const SqliteWrite&) = delete;

    WriteOutcome run(const QVariant* values) override {
        WriteOutcome out;
        for (int i = 0; i < valueOf_.size(); ++i) {
            const QVariant& value = values[valueOf_[i]];
            // texts and numbers go as they stand; bindValue() makes dates text and Booleans integers
            const int type = value.metaType().id();
            const bool asItStands = type == QMetaType::QString || type == QMetaType::Int ||
                                    type == QMetaType::LongLong || type == QMetaType::Double;
            if (bindAsQtSql(i + 1, asItStands ? value : engine_.bindValue(value)) != SQLITE_OK)
                return failure(sqlite3_errcode(handle_));
        }
        const int rc = sqlite3_step(stmt_);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW)
            return failure(rc);
        out.ok = true;
        out.rowsAffected = sqlite3_changes(handle_);
        sqlite3_reset(stmt_);
        return out;
    }

private:
    // A bound value as Qt SQL's SQLite driver binds it, so a write here stores what one through
    // QSqlQuery would: a null text, blob or date is NULL, integers and doubles keep their class,
    // anything else is text.
    int bindAsQtSql(int index, const QVariant& v) {
        switch (v.metaType().id()) {
        case QMetaType::UnknownType:
            return sqlite3_bind_null(stmt_, index);
        case QMetaType::QString: {
            const QString* text = static_cast<const QString*>(v.constData());
            if (text->isNull())
                return sqlite3_bind_null(stmt_, index);
            return bindText(index, *text);
        }
        case QMetaType::QByteArray: {
            const QByteArray* bytes = static_cast<const QByteArray*>(v.constData());
            if (bytes->isNull())
                return sqlite3_bind_null(stmt_, index);
            return sqlite3_bind_blob(stmt_, index, bytes->constData(), int(bytes->size()), SQLITE_TRANSIENT);
        }
        case QMetaType::Int:
        case QMetaType::Bool:
            return sqlite3_bind_int(stmt_, index, v.toInt());
        case QMetaType::Double:
            return sqlite3_bind_double(stmt_, index, v.toDouble());
        case QMetaType::UInt:
        case QMetaType::LongLong:
            return sqlite3_bind_int64(stmt_, index, v.toLongLong());
        // bindValue() has made dates text already; these follow the driver all the same
        case QMetaType::QDateTime:
            if (!v.toDateTime().isValid())
                return sqlite3_bind_null(stmt_, index);
            return bindText(index, v.toDateTime().toString(Qt::ISODateWithMs));
        case QMetaType::QTime:
            if (!v.toTime().isValid())
                return sqlite3_bind_null(stmt_, index);
            return bindText(index, v.toTime().toString(QStringLiteral("hh:mm:ss.zzz")));
        case QMetaType::QDate:
            if (!v.toDate().isValid())
                return sqlite3_bind_null(stmt_, index);
            return bindText(index, v.toString());
        default:
            if (v.isNull())
                return sqlite3_bind_null(stmt_, index);
            return bindText(index, v.toString());
        }
    }
    // A text as UTF-8, which the database holds: SQLite would copy the UTF-16 and translate it, at
    // several times the cost. Qt's UTF-8 is SQLite's for any text without surrogates; a text with
    // one goes to SQLite as UTF-16, as Qt SQL binds it, so that what is stored stays the same. The
    // UTF-8 stays in the parameter's own buffer until the next run binds it again, so SQLite reads
    // it where it is (SQLITE_STATIC) instead of copying it; an ASCII text (most) is copied into it
    // unit by unit.
    int bindText(int index, const QString& text) {
        const QChar* chars = text.constData();
        const qsizetype size = text.size();
        std::string& bytes = texts_[std::size_t(index - 1)];
        bytes.resize(std::size_t(size));
        qsizetype i = 0;
        for (; i < size && chars[i].unicode() < 0x80; ++i)
            bytes[std::size_t(i)] = char(chars[i].unicode());
        if (i < size) {
            for (qsizetype j = i; j < size; ++j) {
                if (chars[j].isSurrogate())
                    return sqlite3_bind_text16(stmt_, index, chars, int(size * sizeof(QChar)),
                                               SQLITE_TRANSIENT);
            }
            const QByteArray utf8 = text.toUtf8();
            bytes.assign(utf8.constData(), std::size_t(utf8.size()));
        }
        return sqlite3_bind_text(stmt_, index, bytes.data(), int(bytes.size()), SQLITE_STATIC);
    }

    WriteOutcome failure(int rc) {
        WriteOutcome out;
        out.error = QString::fromUtf8(sqlite3_errmsg(handle_));
        const int primary = rc & 0xff;
        out.busy = primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
        sqlite3_reset(stmt_);
        return out;
    }

    sqlite3* handle_;
    sqlite3_stmt* stmt_;
    const SqliteEngine& engine_;
    QVector<int> valueOf_;           // parameter number - 1 -> index of its value
    std::vector<std::string> texts_; // per parameter: the UTF-8 of the text it has bound
};

} // namespace

std::unique_ptr<PreparedWrite> SqliteEngine::prepareWrite(QSqlDatabase& db, const QString& sql,
                                                          const QStringList& names,
                                                          WriteOutcome* failure) const {
    sqlite3* h = handleOf(db);
    if (!h)
        return Engine::prepareWrite(db, sql, names, failure);
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    const int rc =
        sqlite3_prepare_v3(h, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        failure->error = QString::fromUtf8(sqlite3_errmsg(h));
        const int primary = rc & 0xff;
        failure->busy = primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
        sqlite3_finalize(stmt);
        return nullptr;
    }
    QVector<int> valueOf;
    const int count = sqlite3_bind_parameter_count(stmt);
    for (int i = 1; i <= count; ++i) {
        const char* raw = sqlite3_bind_parameter_name(stmt, i);
        const QString name = raw ? QString::fromUtf8(raw + 1) : QString();
        const qsizetype at = name.isEmpty() ? -1 : names.indexOf(name);
        if (at < 0) {
            failure->error = QStringLiteral("falta el parámetro %1").arg(name);
            sqlite3_finalize(stmt);
            return nullptr;
        }
        valueOf.push_back(int(at));
    }
    return std::make_unique<SqliteWrite>(h, stmt, *this, std::move(valueOf));
}

QString SqliteEngine::driverName() const {
    return QStringLiteral("QSQLITE");
}
QString SqliteEngine::engineName() const {
    return QStringLiteral("SQLITE");
}

void SqliteEngine::configure(QSqlDatabase& db, const DatabaseConfig& config) const {
    db.setDatabaseName(config.path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
}

bool SqliteEngine::prepareSession(QSqlDatabase& db, QString* error) const {
    QSqlQuery q(db);
    for (const char* pragma :
         {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL", "PRAGMA foreign_keys=ON"}) {
        if (!q.exec(QString::fromLatin1(pragma))) {
            *error = q.lastError().text();
            return false;
        }
    }
    sqlite3* h = handleOf(db);
    if (!h) {
        *error = QStringLiteral("sin acceso al manejador de SQLite");
        return false;
    }
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    if (sqlite3_create_function_v2(h, "upper", 1, flags, nullptr, &caseFunction<true>, nullptr, nullptr,
                                   nullptr) != SQLITE_OK ||
        sqlite3_create_function_v2(h, "lower", 1, flags, nullptr, &caseFunction<false>, nullptr, nullptr,
                                   nullptr) != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(h));
        return false;
    }
    return true;
}

QString SqliteEngine::beginStatement() const {
    return QStringLiteral("BEGIN IMMEDIATE");
}

QVector<ColumnInfo> SqliteEngine::columns(QSqlDatabase& db, const QString& table) const {
    static const QRegularExpression size(QStringLiteral("\\((\\d+)"));
    QVector<ColumnInfo> out;
    QSqlQuery q(db);
    // the table name is checked against the catalogue before it is pasted into the pragma
    q.prepare(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type IN ('table','view') AND lower(name) = lower(?)"));
    q.addBindValue(table);
    if (!q.exec() || !q.next())
        return out;
    const QString real = q.value(0).toString();
    q.finish();
    if (!q.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(real)))
        return out;
    while (q.next()) {
        ColumnInfo c;
        c.name = q.value(1).toString().toLower();
        c.declaredType = q.value(2).toString().toLower();
        const auto m = size.match(c.declaredType);
        if (m.hasMatch())
            c.size = m.captured(1).toInt();
        c.notNull = q.value(3).toInt() != 0;
        c.keyPosition = q.value(5).toInt();
        out.push_back(c);
    }
    return out;
}

QStringList SqliteEngine::tables(QSqlDatabase& db) const {
    QStringList out;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral(
            "SELECT lower(name) FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'")))
        return out;
    while (q.next())
        out.push_back(q.value(0).toString());
    return out;
}

QString SqliteEngine::equalsOriginal(const QString& column, const QString& placeholder,
                                     const QString& declaredType) const {
    // date-times are text: compare them normalised, so "2026-01-05" equals "2026-01-05 00:00:00"
    if (declaredType.contains(QLatin1String("date")) || declaredType.contains(QLatin1String("time")))
        return QStringLiteral("datetime(%1) = datetime(%2)").arg(column, placeholder);
    return QStringLiteral("%1 = %2").arg(column, placeholder);
}

QVariant SqliteEngine::bindValue(const QVariant& value) const {
    if (!value.isValid() || platform::isNullValue(value))
        return QVariant(QMetaType::fromType<QString>());
    switch (value.metaType().id()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        return storedDateTime(dt.date(), dt.time());
    }
    case QMetaType::QDate:
        return storedDateTime(value.toDate(), QTime(0, 0));
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    default:
        return value;
    }
}

bool SqliteEngine::lockForNumbering(QSqlDatabase&, const QString&, const QString&, QString*) const {
    return true; // BEGIN IMMEDIATE already holds the database's write lock
}

bool SqliteEngine::isBusy(const QSqlError& error) const {
    const QString code = error.nativeErrorCode();
    return code == QLatin1String("5") || code == QLatin1String("6") ||
           error.text().contains(QLatin1String("locked"), Qt::CaseInsensitive);
}

} // namespace appserver

namespace appserver {

Engine::StreamOutcome SqliteEngine::streamRows(QSqlDatabase& db, const QString& sql,
                                               const QVariantMap& params, const ColumnsReady& columnsReady,
                                               platform::RecordWriter& writer, int* rows,
                                               QString* error) const {
    sqlite3* h = handleOf(db);
    if (!h)
        return StreamOutcome::Unsupported;
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(h, text.constData(), int(text.size()), &stmt, nullptr) != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(h));
        return StreamOutcome::Failed;
    }
    struct Finalize {
        sqlite3_stmt* s;
        ~Finalize() { sqlite3_finalize(s); }
    } finalize{stmt};
    const int count = sqlite3_bind_parameter_count(stmt);
    for (int i = 1; i <= count; ++i) {
        const char* rawName = sqlite3_bind_parameter_name(stmt, i);
        const QString name = rawName ? QString::fromUtf8(rawName + 1) : QString();
        QVariant value;
        for (auto it = params.constBegin(); it != params.constEnd(); ++it) {
            if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                value = it.value();
        }
        if (!value.isValid()) {
            *error = QStringLiteral("falta el parámetro %1").arg(name);
            return StreamOutcome::Failed;
        }
        if (bindToStatement(stmt, i, value) != SQLITE_OK) {
            *error = QString::fromUtf8(sqlite3_errmsg(h));
            return StreamOutcome::Failed;
        }
    }
    const int n = sqlite3_column_count(stmt);
    QStringList names;
    QStringList declared;
    for (int i = 0; i < n; ++i) {
        names.push_back(QString::fromUtf8(sqlite3_column_name(stmt, i)));
        const char* decl = sqlite3_column_decltype(stmt, i);
        declared.push_back(decl ? QString::fromUtf8(decl).toLower() : QString());
    }
    columnsReady(names, declared);
    int produced = 0;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        writeRow(stmt, n, writer);
        ++produced;
    }
    if (rc != SQLITE_DONE) {
        *error = QString::fromUtf8(sqlite3_errmsg(h));
        return StreamOutcome::Failed;
    }
    *rows = produced;
    return StreamOutcome::Streamed;
}

void SqliteEngine::writeRow(sqlite3_stmt* stmt, int columns, platform::RecordWriter& writer) {
    writer.beginRow();
    for (int i = 0; i < columns; ++i) {
        // each column is looked up once, then read as a value: the sqlite3_column_* readers would
        // look it up (and check the connection's error state) once per call. Reading the value this
        // way is safe because the connection is not shared between threads.
        sqlite3_value* v = sqlite3_column_value(stmt, i);
        switch (sqlite3_value_type(v)) {
        case SQLITE_NULL:
            writer.valueNull();
            break;
        case SQLITE_INTEGER:
            writer.valueInteger(sqlite3_value_int64(v));
            break;
        case SQLITE_FLOAT:
            writer.valueDouble(sqlite3_value_double(v));
            break;
        case SQLITE_BLOB: {
            const void* blob = sqlite3_value_blob(v);
            writer.value(QByteArray(static_cast<const char*>(blob), sqlite3_value_bytes(v)));
            break;
        }
        default: {
            const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
            writer.valueText(t, std::size_t(sqlite3_value_bytes(v)));
        }
        }
    }
    writer.endRow();
}

int SqliteEngine::bindToStatement(sqlite3_stmt* stmt, int index, const QVariant& raw) const {
    const QVariant v = bindValue(raw);
    if (v.isNull())
        return sqlite3_bind_null(stmt, index);
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return sqlite3_bind_int64(stmt, index, v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(stmt, index, v.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        return sqlite3_bind_blob(stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    default: {
        const QByteArray t = v.toString().toUtf8();
        return sqlite3_bind_text(stmt, index, t.constData(), int(t.size()), SQLITE_TRANSIENT);
    }
    }
}

} // namespace appserver
