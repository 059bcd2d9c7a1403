#include "platform/report/ReportFormat.h"

#include "platform/data/TDateTime.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace platform {

namespace {

QString groupThousands(const QString& digits) {
    QString grouped;
    const int length = int(digits.size());
    for (int i = 0; i < length; ++i) {
        if (i > 0 && (length - i) % 3 == 0)
            grouped += QLatin1Char(',');
        grouped += digits.at(i);
    }
    return grouped;
}

bool isNumeric(FieldType type) {
    switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt:
    case FieldType::Float:
    case FieldType::Currency:
        return true;
    default:
        return false;
    }
}

} // namespace

QString ReportFormat::formatNumber(double number, const QString& mask) {
    if (mask.isEmpty())
        return formatGeneral(number);
    const bool thousands = mask.contains(QLatin1Char(','));
    const qsizetype point = mask.indexOf(QLatin1Char('.'));
    int fixedDecimals = 0;
    int optionalDecimals = 0;
    if (point >= 0) {
        for (qsizetype i = point + 1; i < mask.size(); ++i) {
            if (mask.at(i) == QLatin1Char('0'))
                ++fixedDecimals;
            else if (mask.at(i) == QLatin1Char('#'))
                ++optionalDecimals;
        }
    }
    const int decimals = fixedDecimals + optionalDecimals;
    QString text = QLocale::c().toString(std::fabs(number), 'f', decimals);
    QString integerPart = text;
    QString fraction;
    if (const qsizetype dot = text.indexOf(QLatin1Char('.')); dot >= 0) {
        integerPart = text.left(dot);
        fraction = text.mid(dot + 1);
    }
    while (fraction.size() > fixedDecimals && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    if (thousands)
        integerPart = groupThousands(integerPart);
    QString result = integerPart;
    if (!fraction.isEmpty())
        result += QLatin1Char('.') + fraction;
    const bool negative = number < 0 && result.contains(QRegularExpression(QStringLiteral("[1-9]")));
    return negative ? QLatin1Char('-') + result : result;
}

QString ReportFormat::formatGeneral(double number) {
    if (number == 0)
        return QStringLiteral("0");
    QString text = QLocale::c().toString(number, 'g', 15);
    if (text.contains(QLatin1Char('e')))
        text = QLocale::c().toString(number, 'f', 6);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    text.remove(QLatin1Char(','));
    return text;
}

QString ReportFormat::formatValue(const QVariant& value, FieldType type, const QString& mask) {
    if (!value.isValid() || value.isNull())
        return {};
    if (type == FieldType::Date || type == FieldType::DateTime) {
        const QDateTime when = value.typeId() == qMetaTypeId<TDateTime>()
                                   ? value.value<TDateTime>().toDateTime()
                                   : value.toDateTime();
        const QString format = mask.isEmpty() ? QStringLiteral("dd/MM/yyyy") : mask;
        return when.isValid() ? when.toString(format) : value.toString();
    }
    if (isNumeric(type))
        return formatNumber(value.toDouble(), mask);
    return value.toString();
}

} // namespace platform
