// Fuzzes the reading of typed query-by-example values: whatever the text, a term the builder writes
// is one parenthesised condition that closes only at its last character, outside any quote, with no
// statement separator or comment outside quotes; a numeric field's term holds no quote at all.
#include "controls/qbe/ExamplePredicate.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

void checkBounded(const QString& term, bool numeric) {
    if (term.isEmpty())
        return;
    check(term.front() == u'(' && term.back() == u')');
    int depth = 0;
    bool inQuote = false;
    for (qsizetype i = 0; i < term.size(); ++i) {
        const QChar c = term.at(i);
        if (inQuote) {
            if (c == u'\'')
                inQuote = false;
            continue;
        }
        if (c == u'\'') {
            check(!numeric);
            inQuote = true;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            --depth;
            check(depth > 0 || i == term.size() - 1);
        } else {
            check(c != u';');
            check(!(c == u'-' && term.mid(i, 2) == QLatin1String("--")));
            check(!(c == u'/' && term.mid(i, 2) == QLatin1String("/*")));
        }
    }
    check(!inQuote && depth == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    static const char types[] = {'S', 'M', 'D', 'I', 'C'};
    controls::ExamplePredicate::Input in;
    in.column = QStringLiteral("NM_INCAP.NUM_DIAS");
    in.label = QStringLiteral("Días");
    in.type = QChar(types[data[0] % 5]);
    in.engine = (data[0] & 0x80) ? controls::SqlEngine::PostgreSQL : controls::SqlEngine::SQLite;
    in.dateFormat = QStringLiteral("dd/mm/yyyy");
    in.text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    const bool numeric = in.type == u'I' && !in.text.contains(QLatin1String("EXPR"), Qt::CaseInsensitive);
    for (const controls::ExampleTerm& term :
         {controls::ExamplePredicate::formTerm(in), controls::ExamplePredicate::filterTerm(in)}) {
        check(term.term.isEmpty() || term.error.isEmpty());
        checkBounded(term.term, numeric);
    }
    return 0;
}
