/*
 * Holds a parameter's value, converted to the parameter's type. The typed setters choose a type if
 * there is none yet, then go through setValue(), which converts or throws. The numeric, date and
 * Boolean getters convert again on each read without changing the stored value, and give a default
 * for Null.
 */
#include "platform/data/Param.h"

#include "platform/data/Exceptions.h"
#include "platform/data/ValueConvert.h"

namespace platform {

namespace {

// An Unknown type accepts the value as it is. The name only serves the error message.
QVariant convertOrThrow(const QVariant& value, FieldType type, const QString& name) {
    if (type == FieldType::Unknown)
        return value;
    QVariant out;
    if (!ValueConvert::toStorage(value, type, out))
        throw EConvertError(ValueConvert::conversionMessage(value, type, name));
    return out;
}

} // namespace

void Param::setDataType(FieldType type) {
    if (type_ == type)
        return;
    type_ = type;
    // A value that does not convert to the new type stays as it was, with no exception, unlike in
    // setValue().
    if (!IsNull()) {
        QVariant out;
        if (ValueConvert::toStorage(value_, type_, out))
            value_ = out;
    }
}

void Param::setValue(const QVariant& value) {
    if (!value.isValid()) {
        value_ = QVariant();
        return;
    }
    // The conversion throws before the assignment, so a refused value leaves the old one in place.
    value_ = convertOrThrow(value, type_, name_);
}

QString Param::AsString() const {
    return ValueConvert::toText(value_, type_);
}

void Param::setAsString(const QString& value) {
    // A type already set wins: on an Integer parameter the text is converted to Integer, and
    // EConvertError reports one that does not convert.
    if (type_ == FieldType::Unknown)
        type_ = FieldType::String;
    setValue(QVariant(value));
}

int Param::AsInteger() const {
    // Null reads as 0, so callers that must tell the two apart check IsNull() first.
    if (IsNull())
        return 0;
    QVariant out;
    if (!ValueConvert::toStorage(value_, FieldType::Integer, out))
        throw EConvertError(ValueConvert::conversionMessage(value_, FieldType::Integer, name_));
    return out.toInt();
}

void Param::setAsInteger(int value) {
    if (type_ == FieldType::Unknown)
        type_ = FieldType::Integer;
    setValue(QVariant(value));
}

void Param::setAsSmallInt(int value) {
    if (type_ == FieldType::Unknown)
        type_ = FieldType::SmallInt;
    setValue(QVariant(value));
}

double Param::AsFloat() const {
    if (IsNull())
        return 0.0;
    QVariant out;
    if (!ValueConvert::toStorage(value_, FieldType::Float, out))
        throw EConvertError(ValueConvert::conversionMessage(value_, FieldType::Float, name_));
    return out.toDouble();
}

void Param::setAsFloat(double value) {
    if (type_ == FieldType::Unknown)
        type_ = FieldType::Float;
    setValue(QVariant(value));
}

TDateTime Param::AsDateTime() const {
    if (IsNull())
        return TDateTime();
    QVariant out;
    if (!ValueConvert::toStorage(value_, FieldType::DateTime, out))
        throw EConvertError(ValueConvert::conversionMessage(value_, FieldType::DateTime, name_));
    return TDateTime::fromDateTime(out.toDateTime());
}

void Param::setAsDateTime(const TDateTime& value) {
    if (type_ == FieldType::Unknown)
        type_ = FieldType::DateTime;
    setValue(QVariant(value.toDateTime()));
}

void Param::setAsDate(const TDateTime& value) {
    if (type_ == FieldType::Unknown)
        type_ = FieldType::Date;
    // The time is cut off before the value is stored, so it is lost even when the parameter's type
    // is DateTime.
    setValue(QVariant(value.datePart().toDateTime()));
}

bool Param::AsBoolean() const {
    if (IsNull())
        return false;
    QVariant out;
    if (!ValueConvert::toStorage(value_, FieldType::Boolean, out))
        throw EConvertError(ValueConvert::conversionMessage(value_, FieldType::Boolean, name_));
    return out.toBool();
}

void Param::setAsBoolean(bool value) {
    if (type_ == FieldType::Unknown)
        type_ = FieldType::Boolean;
    setValue(QVariant(value));
}

} // namespace platform
