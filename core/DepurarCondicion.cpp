#include "core/DepurarCondicion.h"

namespace {

constexpr QChar kQuote = QLatin1Char('"');

// A quoted phrase at the start of s: the text up to the next quote, and s after that quote. An unclosed
// phrase is the whole rest of the text and consumes it (re-reading the rest as words would turn its
// first word into a clause of its own).
QString takePhrase(QString& s) {
    s.remove(0, 1);
    const qsizetype close = s.indexOf(kQuote);
    if (close < 0) {
        const QString phrase = s.trimmed();
        s.clear();
        return phrase;
    }
    const QString phrase = s.left(close).trimmed();
    s = s.mid(close + 1).trimmed();
    return phrase;
}

// One word at the start of s: characters up to a blank, a quote or the end of the text. The word is
// removed from s (its first occurrence) and s is trimmed. A leading blank yields an empty word.
QString takeWord(QString& s) {
    QString token;
    const QString whole = s.trimmed();
    for (const QChar c : s) {
        if (c == QLatin1Char(' ') || c == kQuote)
            break;
        token.append(c);
        if (token.trimmed() == whole)
            break;
    }
    if (!token.isEmpty()) {
        const qsizetype at = s.indexOf(token);
        if (at >= 0)
            s.remove(at, token.size());
    }
    s = s.trimmed();
    return token.trimmed();
}

} // namespace

QStringList tokensOfCondicion(const QString& condicion) {
    QStringList tokens;
    QString s = condicion;
    while (!s.trimmed().isEmpty()) {
        if (s.front() == kQuote)
            tokens.append(takePhrase(s));
        else
            tokens.append(takeWord(s));
    }
    return tokens;
}

QString DepurarCondicion(const QString& condicion) {
    const QStringList tokens = tokensOfCondicion(condicion);
    for (auto it = tokens.crbegin(); it != tokens.crend(); ++it) {
        if (it->toUpper().startsWith(QLatin1String("AND")))
            return *it;
    }
    return {};
}
