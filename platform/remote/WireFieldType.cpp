#include "platform/remote/WireFieldType.h"

#include <array>
#include <utility>

namespace platform {

namespace {
constexpr std::array<std::pair<FieldType, const char*>, 14> kNames{{
    {FieldType::Unknown, "Unknown"},   {FieldType::SmallInt, "SmallInt"},
    {FieldType::Integer, "Integer"},   {FieldType::LargeInt, "LargeInt"},
    {FieldType::Float, "Float"},       {FieldType::Currency, "Currency"},
    {FieldType::String, "String"},     {FieldType::FixedChar, "FixedChar"},
    {FieldType::WideString, "WideString"}, {FieldType::Memo, "Memo"},
    {FieldType::DateTime, "DateTime"}, {FieldType::Date, "Date"},
    {FieldType::Boolean, "Boolean"},   {FieldType::Blob, "Blob"},
}};
} // namespace

QString WireFieldType::name(FieldType type)
{
    for (const auto& [t, n] : kNames) {
        if (t == type)
            return QString::fromLatin1(n);
    }
    return QStringLiteral("Unknown");
}

FieldType WireFieldType::fromName(const QString& name)
{
    for (const auto& [t, n] : kNames) {
        if (name == QLatin1String(n))
            return t;
    }
    return FieldType::Unknown;
}

bool WireFieldType::isInteger(FieldType type)
{
    return type == FieldType::SmallInt || type == FieldType::Integer || type == FieldType::LargeInt;
}

bool WireFieldType::isFloat(FieldType type)
{
    return type == FieldType::Float || type == FieldType::Currency;
}

bool WireFieldType::isText(FieldType type)
{
    return type == FieldType::String || type == FieldType::FixedChar || type == FieldType::WideString
        || type == FieldType::Memo;
}

} // namespace platform
