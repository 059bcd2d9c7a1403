// Value formatting of printed reports: number masks in the framework's style ("#,##0.00"), the
// general number format (no thousands separator, decimals only when present) and date formats.
//
// Rules of use: pure functions on values; numbers print with the session locale's decimal and
// thousands characters (NumberFormat); a Null or unassigned value prints as an empty text.
#pragma once

#include "platform/data/FieldType.h"

#include <QString>
#include <QVariant>

namespace platform {

class ReportFormat {
public:
    //! number by a mask: ',' anywhere asks for thousands separators; after '.', each '0' is a decimal
    //! always shown and each '#' one shown only when not zero. An empty mask is the general format.
    static QString formatNumber(double number, const QString& mask);
    //! The general number format: no thousands separator, up to 15 significant digits, no trailing
    //! zeros ("7,5", "3", "-0,25" in Spanish of Colombia).
    static QString formatGeneral(double number);
    //! value of a field of type by mask: dates take a Qt date format ("dd/MM/yyyy"), numbers a number
    //! mask; text ignores the mask. Null or unassigned: empty.
    static QString formatValue(const QVariant& value, FieldType type, const QString& mask);
};

} // namespace platform
