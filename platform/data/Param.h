// One typed parameter of a statement (the framework's TParam): name, data type, direction, value.
//
// Rules of use: parameters live in a Params list, which creates them from the statement text; a
// value of another type is converted to the declared DataType when one is set (EConvertError when
// impossible). The typed setters also set DataType when it is still Unknown, as the framework does.
#pragma once

#include "platform/data/DataPacket.h"
#include "platform/data/FieldType.h"
#include "platform/data/TDateTime.h"

#include <QString>
#include <QVariant>

namespace platform {

class Param {
public:
    //! A parameter named name (without ':').
    explicit Param(QString name = {}) : name_(std::move(name)) {}

    //! The name, without the leading ':'.
    const QString& Name() const { return name_; }
    //! The declared type (Unknown: the value's own type).
    FieldType DataType() const { return type_; }
    //! Declares the type; an assigned value is converted to it.
    void setDataType(FieldType type);
    //! Input, output or both.
    ParamDirection ParamType() const { return direction_; }
    //! Sets the direction.
    void setParamType(ParamDirection direction) { direction_ = direction; }

    //! The value (invalid = unassigned, nullptr = Null).
    const QVariant& Value() const { return value_; }
    //! Assigns a value (converted to DataType when declared).
    void setValue(const QVariant& value);
    //! True when unassigned or Null.
    bool IsNull() const { return !value_.isValid() || isNullValue(value_); }
    //! Makes the value Null.
    void Clear() { value_ = nullValue(); }

    //! The value as text.
    QString AsString() const;
    //! Assigns a text (DataType String when Unknown).
    void setAsString(const QString& value);
    //! The value as an integer.
    int AsInteger() const;
    //! Assigns an integer (DataType Integer when Unknown).
    void setAsInteger(int value);
    //! Assigns a 16-bit integer (DataType SmallInt when Unknown).
    void setAsSmallInt(int value);
    //! The value as a double.
    double AsFloat() const;
    //! Assigns a double (DataType Float when Unknown).
    void setAsFloat(double value);
    //! The value as a date-time.
    TDateTime AsDateTime() const;
    //! Assigns a date-time (DataType DateTime when Unknown).
    void setAsDateTime(const TDateTime& value);
    //! Assigns a date (DataType Date when Unknown).
    void setAsDate(const TDateTime& value);
    //! The value as a Boolean.
    bool AsBoolean() const;
    //! Assigns a Boolean (DataType Boolean when Unknown).
    void setAsBoolean(bool value);

    //! The wire form.
    ParamValue toParamValue() const { return ParamValue{name_, type_, value_, direction_}; }

private:
    QString name_;
    FieldType type_ = FieldType::Unknown;
    ParamDirection direction_ = ParamDirection::Input;
    QVariant value_;
};

} // namespace platform
