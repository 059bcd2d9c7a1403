/*
 * Translates field types to their wire names and back by scanning one shared table, so both
 * directions stay consistent. A type without a row travels as "Unknown" and is read back as that.
 */
#include "platform/data/FieldType.h"

#include <array>
#include <utility>

namespace platform {

namespace {
// The count is part of the type: adding a row without raising it does not compile.
constexpr std::array<std::pair<FieldType, const char*>, 14> kNames{{
    {FieldType::Unknown, "Unknown"},
    {FieldType::SmallInt, "SmallInt"},
    {FieldType::Integer, "Integer"},
    {FieldType::LargeInt, "LargeInt"},
    {FieldType::Float, "Float"},
    {FieldType::Currency, "Currency"},
    {FieldType::String, "String"},
    {FieldType::FixedChar, "FixedChar"},
    {FieldType::WideString, "WideString"},
    {FieldType::Memo, "Memo"},
    {FieldType::DateTime, "DateTime"},
    {FieldType::Date, "Date"},
    {FieldType::Boolean, "Boolean"},
    {FieldType::Blob, "Blob"},
}};
} // namespace

QString fieldTypeName(FieldType type) {
    for (const auto& [t, name] : kNames) {
        if (t == type)
            return QString::fromLatin1(name);
    }
    return QStringLiteral("Unknown");
}

FieldType fieldTypeFromName(const QString& name) {
    for (const auto& [t, n] : kNames) {
        // The match is exact, including case: "integer" gives Unknown.
        if (name == QLatin1String(n))
            return t;
    }
    return FieldType::Unknown;
}

} // namespace platform
