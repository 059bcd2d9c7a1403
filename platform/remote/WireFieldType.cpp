#include "platform/remote/WireFieldType.h"

namespace platform {

// The names are FieldType.h's own table (platform_wire), so the wire and the dataset engine never
// spell a type two ways.
QString WireFieldType::name(FieldType type) {
    return fieldTypeName(type);
}

FieldType WireFieldType::fromName(const QString& name) {
    return fieldTypeFromName(name);
}

bool WireFieldType::isInteger(FieldType type) {
    return type == FieldType::SmallInt || type == FieldType::Integer || type == FieldType::LargeInt;
}

bool WireFieldType::isFloat(FieldType type) {
    return type == FieldType::Float || type == FieldType::Currency;
}

bool WireFieldType::isText(FieldType type) {
    return type == FieldType::String || type == FieldType::FixedChar || type == FieldType::WideString ||
           type == FieldType::Memo;
}

} // namespace platform
