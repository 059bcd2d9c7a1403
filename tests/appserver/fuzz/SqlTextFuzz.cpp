// libFuzzer target of the SQL tokenizer: any bytes, read as UTF-8, must tokenize without a fault
// into tokens that lie inside the text, in order and without overlap, and the helpers built on it
// must keep their promises.
#include "platform/sql/SqlText.h"

#include <cstdint>
#include <cstdlib>

using platform::SqlText;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString sql = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    int end = 0;
    for (const SqlText::Token& t : SqlText::tokens(sql)) {
        if (t.start < end || t.length <= 0 || t.start + t.length > sql.size())
            std::abort();
        end = t.start + t.length;
    }
    const QStringList names = SqlText::placeholderNames(sql);
    for (const QString& n : names) {
        if (n.isEmpty())
            std::abort();
    }
    (void)SqlText::numberedPlaceholders(sql);
    const QString mended = SqlText::withDeleteFrom(sql);
    if (mended != sql && mended.size() != sql.size() + 5)
        std::abort();
    (void)SqlText::singleTable(sql);
    if (SqlText::statementCount(sql) < 0)
        std::abort();
    return 0;
}
