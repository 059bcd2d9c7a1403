// The one string-literal rule: every single quote doubled, the whole in single quotes.
#include "platform/sql/SqlQuote.h"

#include <gtest/gtest.h>

TEST(SqlQuote, DoublesEverySingleQuoteAndQuotesTheWhole) {
    struct Case {
        const char* text;
        const char* literal;
    };
    // A lone quote gives four: one opens, two stand for the quote itself and one closes. Double
    // quotes and backslashes pass unchanged, because the rule escapes nothing else.
    const Case cases[] = {
        {"", "''"},
        {"abc", "'abc'"},
        {"O'NEIL", "'O''NEIL'"},
        {"'", "''''"},
        {"''", "''''''"},
        {"a' OR '1'='1", "'a'' OR ''1''=''1'"},
        {"\"double\" stays", "'\"double\" stays'"},
        {"back\\slash", "'back\\slash'"},
        {"ñandú 'ü'", "'ñandú ''ü'''"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::sqlQuoted(QString::fromUtf8(c.text)).toStdString(), c.literal) << c.text;
}
