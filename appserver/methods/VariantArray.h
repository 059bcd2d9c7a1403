// Reading and writing the variant arrays that late-bound methods exchange.
//
// Rules of use: a variant array travels as a QVariantList; an element beyond the end reads as an
// unassigned QVariant. Null elements hold platform::nullValue().
#pragma once

#include "appserver/Messages.h"
#include "appserver/ServerError.h"
#include "platform/data/FieldType.h"
#include "platform/remote/WireInteger.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <limits>
#include <optional>

namespace appserver {

class VariantArray {
public:
    //! The value as a list (a non-list value becomes a one-element list, unassigned an empty one).
    static QVariantList toList(const QVariant& value) {
        if (!value.isValid())
            return {};
        if (value.metaType().id() == QMetaType::QVariantList ||
            value.metaType().id() == QMetaType::QStringList)
            return value.toList();
        return {value};
    }
    //! Element i, unassigned when beyond the end.
    static QVariant at(const QVariantList& list, int i) {
        return i >= 0 && i < list.size() ? list.at(i) : QVariant();
    }
    //! True when the element is missing or Null.
    static bool isEmpty(const QVariant& v) { return !v.isValid() || platform::isNullValue(v); }
    //! Element i as text (empty for missing or Null).
    static QString text(const QVariantList& list, int i) {
        const QVariant v = at(list, i);
        return isEmpty(v) ? QString() : v.toString();
    }
    //! Element i as an int: 0 for missing or Null; a whole number in range or integer text as itself.
    //! Anything else (a fraction, a number out of range, other text) refuses the call with
    //! "solicitud" naming the argument: never a rounded or wrapped value.
    static int integer(const QVariantList& list, int i, const QString& argument) {
        const QVariant v = at(list, i);
        if (isEmpty(v))
            return 0;
        constexpr qint64 kMin = std::numeric_limits<int>::min();
        constexpr qint64 kMax = std::numeric_limits<int>::max();
        std::optional<qint64> n;
        switch (v.metaType().id()) {
        case QMetaType::Double:
        case QMetaType::Float:
            n = platform::WireInteger::fromDouble(v.toDouble(), kMin, kMax);
            break;
        case QMetaType::Int:
        case QMetaType::LongLong:
            if (v.toLongLong() >= kMin && v.toLongLong() <= kMax)
                n = v.toLongLong();
            break;
        default: {
            bool ok = false;
            const int parsed = v.toString().trimmed().toInt(&ok);
            if (ok)
                n = parsed;
        }
        }
        if (!n)
            throw ServerError(QString::fromLatin1(platform::protocol::code::kBadRequest),
                              messages::notAnInteger().arg(argument));
        return int(*n);
    }
    //! Element i as a number (0 for missing, Null or not a number).
    static double number(const QVariantList& list, int i) {
        const QVariant v = at(list, i);
        if (isEmpty(v))
            return 0;
        bool ok = false;
        const double d = v.toDouble(&ok);
        return ok ? d : 0;
    }
    //! Element i as a date (invalid for missing, Null, the zero date or text that is no date).
    static QDate date(const QVariantList& list, int i) {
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
