/*
 * Turns a field's value into its printed text. The field type passed in picks the route: dates
 * through Qt's formatting, numbers through NumberFormat, anything else through the variant's own
 * text.
 */
#include "platform/report/ReportFormat.h"

#include "platform/data/NumberFormat.h"
#include "platform/data/TDateTime.h"

#include <QDateTime>

namespace platform {

namespace {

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
    return NumberFormat::formatNumber(number, mask);
}

QString ReportFormat::formatGeneral(double number) {
    return NumberFormat::formatGeneral(number);
}

QString ReportFormat::formatValue(const QVariant& value, FieldType type, const QString& mask) {
    if (!value.isValid() || value.isNull())
        return {};
    if (type == FieldType::Date || type == FieldType::DateTime) {
        // The variant may hold a TDateTime or something Qt converts itself; both end as a
        // QDateTime.
        const QDateTime when = value.typeId() == qMetaTypeId<TDateTime>()
                                   ? value.value<TDateTime>().toDateTime()
                                   : value.toDateTime();
        const QString format = mask.isEmpty() ? QStringLiteral("dd/MM/yyyy") : mask;
        // Without a mask the time is dropped, so 5 March 2024 14:30 prints as 05/03/2024. A value
        // that yields no valid date prints as its own text.
        return when.isValid() ? when.toString(format) : value.toString();
    }
    if (isNumeric(type))
        return formatNumber(value.toDouble(), mask);
    return value.toString();
}

} // namespace platform
