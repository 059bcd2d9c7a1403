/*
 * Wraps text in single quotes and doubles those inside; empty text gives ''.
 */
#include "platform/sql/SqlQuote.h"

namespace platform {

QString sqlQuoted(const QString& text) {
    QString inner = text;
    inner.replace(u'\'', QLatin1String("''"));
    return u'\'' + inner + u'\'';
}

} // namespace platform
