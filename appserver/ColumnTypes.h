// The dataset field type of a database column, from its declared type or from a driver value type.
//
// Rules of use: the declared type wins (SQLite returns dates as text, so only the declaration
// tells a date-time column); the driver's type is the fallback for expressions.
#pragma once

#include "appserver/Engine.h"
#include "platform/data/FieldType.h"

#include <QMetaType>

namespace appserver {

class ColumnTypes {
public:
    //! The field type of a declared column type ("smallint", "varchar(12)", "timestamp", ...).
    static platform::FieldType fromDeclared(const QString& declaredType);
    //! The field type of a driver value type (for expressions outside any table).
    static platform::FieldType fromMetaType(QMetaType type);
};

} // namespace appserver
