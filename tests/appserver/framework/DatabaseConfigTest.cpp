// The "--db" value: the client statement settings of PostgreSQL travel as query items.
#include "appserver/DatabaseConfig.h"

#include <gtest/gtest.h>

using appserver::DatabaseConfig;

// Parses connection URLs and checks the settings that come out. Without query items the role
// prefix and both timeouts get defaults; with them the given values win, the timeouts being
// written in seconds and kept in milliseconds, so statement_timeout=5 becomes 5000.
TEST(DatabaseConfigParse, TakesTheClientRolePrefixAndTimeouts) {
    const auto plain = DatabaseConfig::parse(QStringLiteral("postgresql://dueno@db.local:5433/empresa"));
    ASSERT_TRUE(plain.ok) << plain.error.toStdString();
    EXPECT_EQ(plain.value.rolePrefix, QStringLiteral("ptolvex"));
    EXPECT_EQ(plain.value.statementTimeoutMs, 30000);
    EXPECT_EQ(plain.value.idleTimeoutMs, 30000);

    const auto set = DatabaseConfig::parse(QStringLiteral(
        "postgresql://dueno@db.local:5433/empresa?roles=acme_rh&statement_timeout=5&idle_timeout=7"));
    ASSERT_TRUE(set.ok) << set.error.toStdString();
    // The database name has to end at the question mark.
    EXPECT_EQ(set.value.database, QStringLiteral("empresa"));
    EXPECT_EQ(set.value.rolePrefix, QStringLiteral("acme_rh"));
    EXPECT_EQ(set.value.statementTimeoutMs, 5000);
    EXPECT_EQ(set.value.idleTimeoutMs, 7000);

    // One bad item fails the whole parse, with an error text, instead of falling back to its
    // default.
    for (const char* bad : {"postgresql://d@h/e?roles=Acme", "postgresql://d@h/e?roles=a;drop",
                            "postgresql://d@h/e?roles=", "postgresql://d@h/e?statement_timeout=0",
                            "postgresql://d@h/e?idle_timeout=x"}) {
        const auto parsed = DatabaseConfig::parse(QString::fromLatin1(bad));
        EXPECT_FALSE(parsed.ok) << bad;
        EXPECT_FALSE(parsed.error.isEmpty()) << bad;
    }
}
