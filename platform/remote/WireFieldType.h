// The wire names of field types and provider-flag helpers used by the record codec.
//
// Rules of use: the wire name of a type is its enumerator spelled as in FieldType.h ("SmallInt",
// "DateTime", ...); an unknown name decodes as FieldType::Unknown. Both sides use these functions,
// so the names never drift apart.
#pragma once

#include "platform/data/FieldType.h"

#include <QString>

namespace platform {

class WireFieldType {
public:
    //! The wire name of a type.
    static QString name(FieldType type);
    //! The type of a wire name; Unknown for any other text.
    static FieldType fromName(const QString& name);
    //! True for SmallInt, Integer and LargeInt.
    static bool isInteger(FieldType type);
    //! True for Float and Currency.
    static bool isFloat(FieldType type);
    //! True for the text types (String, FixedChar, WideString, Memo).
    static bool isText(FieldType type);
};

} // namespace platform
