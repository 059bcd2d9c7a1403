// The schema is written twice, once per engine (appserver/schema/sqlite.sql and postgresql.sql). This
// test creates both and reads back what each engine made of its file through the engine's own
// catalogue: tables, columns in order, types (mapped to one vocabulary), nullability, primary keys and
// indexes. Any difference is a schema that changed on one engine only.

#include "tests/appserver/schema/TestDatabases.h"

#include <QFile>
#include <QRegularExpression>

#include <map>
#include <set>

using namespace testdb;

namespace {

// Creates the schema on both engines and reads each one back into the same Catalogue structure, a
// map from table name to columns, primary key and indexes. Each engine has its own reader, and
// both put names in lower case and types through mappedType, so that only real differences remain.
// Tables that exist for PostgreSQL's access control alone are removed before the comparison. What
// is left is compared table by table, and the stream operators print both sides when they differ.
struct Column {
    QString name;
    QString type; // one vocabulary for both engines: varchar(n), smallint, integer, double, timestamp, text,
                  // binary
    bool notNull = false;
    bool operator==(const Column&) const = default;
};

// Holds no index name, so the engines may name an index differently as long as uniqueness and
// columns agree.
struct Index {
    bool unique = false;
    QStringList columns;
    bool operator==(const Index&) const = default;
    // std::set needs this order, and it must agree with ==. Non-unique indexes come first, then
    // the column lists decide. Since the set keeps equal entries once, two indexes over the same
    // columns with the same uniqueness count as one.
    bool operator<(const Index& other) const {
        return unique != other.unique ? unique < other.unique : columns < other.columns;
    }
};

struct Table {
    std::vector<Column> columns;
    // In key order, which may differ from the order of the columns in the table.
    QStringList primaryKey;
    std::set<Index> indexes; // other than the primary key's
    bool operator==(const Table&) const = default;
};

using Catalogue = std::map<QString, Table>;

std::ostream& operator<<(std::ostream& out, const Column& c) {
    return out << c.name.toStdString() << ' ' << c.type.toStdString() << (c.notNull ? " not null" : "");
}

std::ostream& operator<<(std::ostream& out, const Index& i) {
    return out << (i.unique ? "unique(" : "(") << i.columns.join(u',').toStdString() << ')';
}

// Prints a whole table on one line, so the two engines' versions appear one below the other in a
// failure.
std::ostream& operator<<(std::ostream& out, const Table& t) {
    out << "columns:";
    for (const Column& c : t.columns)
        out << " [" << c << ']';
    out << " key: " << t.primaryKey.join(u',').toStdString() << " indexes:";
    for (const Index& i : t.indexes)
        out << ' ' << i;
    return out;
}

// One vocabulary for the declared types of both engines.
QString mappedType(QString declared, const QVariant& length = {}) {
    declared = declared.trimmed().toLower();
    // SQLite gives the length inside the type text, as in VARCHAR(30), while PostgreSQL gives
    // "character varying" and 30 separately. Both end up as varchar(30).
    if (declared.startsWith(QLatin1String("varchar")) || declared == QLatin1String("character varying")) {
        if (length.isValid() && !length.isNull())
            return QStringLiteral("varchar(%1)").arg(length.toInt());
        return declared.remove(u' ');
    }
    if (declared == QLatin1String("double precision"))
        return QStringLiteral("double");
    // PostgreSQL's full name is "timestamp without time zone" or "timestamp with time zone". Only
    // the first word is kept, so a difference in time zone handling does not show.
    if (declared.startsWith(QLatin1String("timestamp")))
        return QStringLiteral("timestamp");
    if (declared == QLatin1String("blob") || declared == QLatin1String("bytea"))
        return QStringLiteral("binary");
    // Other types pass through in lower case, so smallint, integer and text must be declared alike
    // in both files.
    return declared;
}

QVector<QVariantList> rowsOf(Database& db, const QString& sql) {
    const appserver::SqlOutcome r = db.exec(sql);
    EXPECT_TRUE(r.ok) << sql.toStdString() << ": " << r.error.toStdString();
    return r.rows;
}

Catalogue sqliteCatalogue(Database& db) {
    Catalogue out;
    for (const QVariantList& t :
         rowsOf(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                                   "'sqlite_%' ORDER BY name"))) {
        const QString name = t[0].toString().toLower();
        Table& table = out[name];
        // Collects key columns by their position in the key; the map sorts them, whatever order
        // the columns are listed in.
        std::map<int, QString> key;
        for (const QVariantList& c : rowsOf(db, QStringLiteral("PRAGMA table_info(\"%1\")").arg(name))) {
            // Field 5 of table_info is 0 outside the primary key and otherwise the position in it,
            // starting at 1.
            const bool inKey = c[5].toInt() > 0;
            // PostgreSQL makes key columns not null by itself, but SQLite reports them so only if
            // declared. Adding inKey avoids a false difference.
            table.columns.push_back(
                {c[1].toString().toLower(), mappedType(c[2].toString()), c[3].toInt() != 0 || inKey});
            if (inKey)
                key[c[5].toInt()] = c[1].toString().toLower();
        }
        for (const auto& [position, column] : key)
            table.primaryKey << column;
        for (const QVariantList& i : rowsOf(db, QStringLiteral("PRAGMA index_list(\"%1\")").arg(name))) {
            // Field 3 is the index's origin. The index behind the primary key is left out because
            // primaryKey already covers it.
            if (i[3].toString() == QLatin1String("pk"))
                continue;
            Index index{i[2].toInt() != 0, {}};
            for (const QVariantList& c :
                 rowsOf(db, QStringLiteral("PRAGMA index_info(\"%1\")").arg(i[1].toString())))
                index.columns << c[2].toString().toLower();
            table.indexes.insert(index);
        }
    }
    return out;
}

// The tables of PostgreSQL's access machinery (postgresql-access.sql: the session's companies for row
// security), which SQLite does with its authorizer and per-connection views instead.
std::set<QString> postgresAccessTables() {
    QFile file(QStringLiteral(":/appserver/schema/postgresql-access.sql"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    static const QRegularExpression create(QStringLiteral("CREATE TABLE (?:IF NOT EXISTS )?(\\w+)"),
                                           QRegularExpression::CaseInsensitiveOption);
    std::set<QString> names;
    for (auto it = create.globalMatch(text); it.hasNext();)
        names.insert(it.next().captured(1).toLower());
    return names;
}

Catalogue postgresCatalogue(Database& db) {
    Catalogue out;
    // Base tables are entered first. The column query also returns columns of views, which find no
    // entry here and are passed over.
    for (const QVariantList& t : rowsOf(
             db, QStringLiteral(
                     "SELECT table_name FROM information_schema.tables WHERE table_schema = current_schema() "
                     "AND table_type = 'BASE TABLE' ORDER BY table_name")))
        out[t[0].toString().toLower()];
    for (const QVariantList& c :
         rowsOf(db, QStringLiteral(
                        "SELECT table_name, column_name, data_type, character_maximum_length, is_nullable "
                        "FROM information_schema.columns WHERE table_schema = current_schema() ORDER BY "
                        "table_name, ordinal_position"))) {
        const auto table = out.find(c[0].toString().toLower());
        if (table != out.end())
            table->second.columns.push_back({c[1].toString().toLower(), mappedType(c[2].toString(), c[3]),
                                             c[4].toString() == QLatin1String("NO")});
    }
    // indkey stores column numbers in index order. WITH ORDINALITY carries that order through the
    // join, so (cod_empr, cod_empl) is not mistaken for the reverse.
    for (const QVariantList& i :
         rowsOf(db, QStringLiteral("SELECT t.relname, ix.indisprimary, ix.indisunique, "
                                   "       array_to_string(array(SELECT a.attname FROM unnest(ix.indkey) "
                                   "WITH ORDINALITY AS k(attnum, ord) "
                                   "                             JOIN pg_attribute a ON a.attrelid = t.oid "
                                   "AND a.attnum = k.attnum "
                                   "                             ORDER BY k.ord), ',') "
                                   "FROM pg_index ix JOIN pg_class t ON t.oid = ix.indrelid JOIN "
                                   "pg_namespace n ON n.oid = t.relnamespace "
                                   "WHERE n.nspname = current_schema()"))) {
        const auto table = out.find(i[0].toString().toLower());
        if (table == out.end())
            continue;
        const QStringList columns = i[3].toString().toLower().split(u',', Qt::SkipEmptyParts);
        if (i[1].toBool())
            table->second.primaryKey = columns;
        else
            table->second.indexes.insert({i[2].toBool(), columns});
    }
    return out;
}

TEST(SchemaCatalogue, BothEnginesHoldTheSameTablesColumnsTypesKeysAndIndexes) {
    Fresh sqlite(Backend::SQLite);
    Fresh postgres(Backend::PostgreSQL);
    QString error, skip;
    ASSERT_TRUE(sqlite.open(&error, &skip)) << error.toStdString() << skip.toStdString();
    if (!postgres.open(&error, &skip)) {
        // Only an engine that gives a reason for being unavailable leads to a skip; an error
        // without one fails the test.
        ASSERT_FALSE(skip.isEmpty()) << error.toStdString();
        GTEST_SKIP() << skip.toStdString();
    }
    ASSERT_TRUE(sqlite.createSchema(&error)) << error.toStdString();
    ASSERT_TRUE(postgres.createSchema(&error)) << error.toStdString();

    const Catalogue fromSqlite = sqliteCatalogue(sqlite.db());
    Catalogue fromPostgres = postgresCatalogue(postgres.db());
    ASSERT_GT(fromSqlite.size(), 60u);
    const std::set<QString> access = postgresAccessTables();
    ASSERT_FALSE(access.empty());
    // erase returns 1 only if the table was there, so this also checks that createSchema made each
    // access table.
    for (const QString& name : access)
        EXPECT_EQ(fromPostgres.erase(name), 1u) << name.toStdString() << " is declared but was not made";

    // Names from both sides are joined, so a table missing on either engine is visited and
    // reported.
    std::set<QString> names;
    for (const auto& [name, table] : fromSqlite)
        names.insert(name);
    for (const auto& [name, table] : fromPostgres)
        names.insert(name);
    for (const QString& name : names) {
        const auto s = fromSqlite.find(name);
        const auto p = fromPostgres.find(name);
        if (s == fromSqlite.end() || p == fromPostgres.end()) {
            ADD_FAILURE() << name.toStdString() << " exists only on "
                          << (s == fromSqlite.end() ? "PostgreSQL" : "SQLite");
            continue;
        }
        EXPECT_EQ(s->second, p->second)
            << name.toStdString() << "\n  SQLite:     " << s->second << "\n  PostgreSQL: " << p->second;
    }

    // The catalogue reading itself sees what the files declare.
    const Table& incap = fromSqlite.at(QStringLiteral("nm_incap"));
    EXPECT_EQ(incap.columns.size(), 36u);
    // Looks up one known index by value, to show that indexes are really read and not just equally
    // absent on both sides.
    EXPECT_TRUE(incap.indexes.count({false, {"cod_empr", "cod_empl", "nro_cont", "fec_desd"}}));
    EXPECT_FALSE(incap.primaryKey.isEmpty());
}

} // namespace
