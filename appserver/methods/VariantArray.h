// Reading and writing the variant arrays that late-bound methods exchange.
//
// Rules of use: a variant array travels as a QVariantList; an element beyond the end reads as an
// unassigned QVariant. Null elements hold platform::nullValue().
#pragma once

#include "platform/data/FieldType.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace appserver {

class VariantArray {
public:
    //! The value as a list (a non-list value becomes a one-element list, unassigned an empty one).
    static QVariantList toList(const QVariant& value)
    {
        if (!value.isValid())
            return {};
        if (value.metaType().id() == QMetaType::QVariantList || value.metaType().id() == QMetaType::QStringList)
            return value.toList();
        return {value};
    }
    //! Element i, unassigned when beyond the end.
    static QVariant at(const QVariantList& list, int i) { return i >= 0 && i < list.size() ? list.at(i) : QVariant(); }
    //! True when the element is missing or Null.
    static bool isEmpty(const QVariant& v) { return !v.isValid() || platform::isNullValue(v); }
    //! Element i as text (empty for missing or Null).
    static QString text(const QVariantList& list, int i)
    {
        const QVariant v = at(list, i);
        return isEmpty(v) ? QString() : v.toString();
    }
    //! Element i as a number (0 for missing, Null or not a number).
    static double number(const QVariantList& list, int i)
    {
        const QVariant v = at(list, i);
        if (isEmpty(v))
            return 0;
        bool ok = false;
        const double d = v.toDouble(&ok);
        return ok ? d : 0;
    }
    //! Element i as a date (invalid for missing, Null, the zero date or text that is no date).
    static QDate date(const QVariantList& list, int i)
    {
        const QVariant v = at(list, i);
        if (isEmpty(v))
            return {};
        QDate d;
        if (v.metaType().id() == QMetaType::QDateTime)
            d = v.toDateTime().date();
        else if (v.metaType().id() == QMetaType::QDate)
            d = v.toDate();
        else {
            const QString s = v.toString();
            d = QDateTime::fromString(s, Qt::ISODate).date();
            if (!d.isValid())
                d = QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
        }
        // the zero date of the client (30 Dec 1899) means "no date"
        if (d.isValid() && d.year() < 1900)
            return {};
        return d;
    }
};

} // namespace appserver
