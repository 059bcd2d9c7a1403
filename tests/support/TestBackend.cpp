/*
 * Chooses the database engine for a test and prepares an empty database on it. SQLite gets a file
 * in the object's temporary folder, while PostgreSQL uses the shared cluster, started on first
 * need.
 */
#include "tests/support/TestBackend.h"

#include "tests/support/PostgresCluster.h"

#include <QRegularExpression>

namespace testsupport {

std::vector<Backend> allBackends() {
    return {Backend::SQLite, Backend::PostgreSQL};
}

std::string backendName(const testing::TestParamInfo<Backend>& info) {
    return info.param == Backend::SQLite ? "SQLite" : "PostgreSQL";
}

Backend clientSuiteBackend() {
    return qEnvironmentVariable("PTOLVEX_TEST_ENGINE")
                       .compare(QLatin1String("postgresql"), Qt::CaseInsensitive) == 0
               ? Backend::PostgreSQL
               : Backend::SQLite;
}

FreshDatabase::FreshDatabase(Backend backend, const QString& rawName) {
    QString name = rawName.toLower();
    // Makes test names usable as file and database names: "Orders/Insert-1" becomes
    // "orders_insert_1". Names differing only in replaced characters or case coincide.
    name.replace(QRegularExpression(QStringLiteral("[^a-z0-9_]")), QStringLiteral("_"));
    if (backend == Backend::SQLite) {
        config_.dialect = appserver::Dialect::SQLite;
        config_.path = folder_.filePath(name + QStringLiteral(".db"));
        available_ = folder_.isValid();
        return;
    }
    PostgresCluster& cluster = PostgresCluster::shared();
    if (!cluster.available()) {
        reason_ = cluster.error();
        return;
    }
    // On failure createDatabase() has already filled the reason, and available_ stays false.
    if (!cluster.createDatabase(name, &reason_))
        return;
    config_ = cluster.config(name);
    available_ = true;
}

} // namespace testsupport
