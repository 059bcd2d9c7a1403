/*
 * Gives typed access to one column while the record itself stays in the dataset: apart from
 * OldValue on data fields, reads of the value go through rawValue, and ValueConvert then turns the
 * result into the type asked for. In the other direction setValue, Clear and the setAs... methods
 * end in runAssignment, which hands the value to DataSet::assignValue. Text, DisplayText and
 * setText sit on top and let a handler replace the plain text conversion. The shared state is
 * proposed_, which is only read here and takes precedence over the record while the dataset reads
 * its edit buffer.
 */
#include "platform/data/Field.h"

#include "platform/data/DataSet.h"
#include "platform/data/Exceptions.h"
#include "platform/data/Messages.h"
#include "platform/data/NumberFormat.h"
#include "platform/data/ValueConvert.h"

#include <cmath>

namespace platform {

Field::Field(platform::DataSet& owner, QString fieldName, FieldType type, int size, platform::FieldKind kind)
    : dataSet_(&owner), fieldName_(std::move(fieldName)), type_(type), kind_(kind), size_(size) {}

Field::~Field() = default;

int Field::DisplayWidth() const {
    // Only a positive width overrides the default; zero or less falls back to the type. A String
    // of size 30 gives 30, and one of size 0 gives 20.
    if (displayWidth_ > 0)
        return displayWidth_;
    switch (type_) {
    case FieldType::String:
    case FieldType::FixedChar:
    case FieldType::WideString:
        return size_ > 0 ? size_ : 20;
    case FieldType::SmallInt:
        return 6;
    case FieldType::Integer:
        return 11;
    case FieldType::LargeInt:
        return 15;
    case FieldType::Float:
    case FieldType::Currency:
        return 10;
    case FieldType::Date:
        return 10;
    case FieldType::DateTime:
        return 18;
    case FieldType::Boolean:
        return 5;
    default:
        return 10;
    }
}

// The result may refer to scratch or to a value held elsewhere, so scratch must outlive the
// reference, and callers should finish with it before anything changes the record.
const QVariant& Field::rawValue(QVariant& scratch) const {
    // Both conditions are needed: when the dataset is reading something other than the edit
    // buffer, the pending value must not hide what that record holds.
    if (proposed_ && dataSet_->readsEditBuffer())
        return *proposed_;
    return dataSet_->readValue(*this, scratch);
}

QVariant Field::Value() const {
    QVariant scratch;
    const QVariant& v = rawValue(scratch);
    if (!v.isValid())
        return nullValue();
    if (isNullValue(v))
        return v;
    const int target = ValueConvert::storageTypeId(type_);
    // The address comparison tells whether v is the local scratch. Only then may it be moved from;
    // otherwise v belongs to someone else and has to be copied.
    if (target == QMetaType::UnknownType || v.typeId() == target)
        return &v == &scratch ? QVariant(std::move(scratch)) : v; // a value built for this read moves
    QVariant converted;
    if (ValueConvert::toStorage(v, type_, converted))
        return converted;
    // A value that cannot be converted is returned as it is, whereas the As... accessors for
    // numbers, dates and Booleans throw.
    return v;
}

QVariant Field::OldValue() const {
    // Calculated and lookup values live outside the stored record, so the current value stands in
    // for the original.
    if (Calculated())
        return Value();
    return dataSet_->originalValue(*this);
}

bool Field::IsNull() const {
    QVariant scratch;
    return ValueConvert::isEmpty(rawValue(scratch));
}

QVariant Field::convertForStore(const QVariant& value) const {
    QVariant out;
    if (!ValueConvert::toStorage(value, type_, out))
        throw EConvertError(ValueConvert::conversionMessage(value, type_, DisplayLabel()));
    const bool sized =
        type_ == FieldType::String || type_ == FieldType::FixedChar || type_ == FieldType::WideString;
    if (sized && size_ > 0 && out.typeId() == QMetaType::QString) {
        const QString text = out.toString();
        // Text that is too long is cut rather than refused: with size_ 5, "Madrid" is returned as
        // "Madri". Lengths are QString code units, and a size of 0 means no limit.
        if (text.size() > size_)
            out = QVariant(text.left(size_));
    }
    return out;
}

[[noreturn]] void Field::conversionFailed(const QString& what) const {
    throw EConvertError(what);
}

void Field::runAssignment(QVariant value) {
    dataSet_->assignValue(*this, value);
}

// Nothing is converted at this point; the value goes to the dataset in the type the caller gave.
void Field::setValue(const QVariant& value) {
    runAssignment(value);
}

void Field::Clear() {
    runAssignment(nullValue());
}

QString Field::AsString() const {
    QVariant scratch;
    return ValueConvert::toText(rawValue(scratch), type_);
}

void Field::setAsString(const QString& text) {
    switch (type_) {
    case FieldType::String:
    case FieldType::FixedChar:
    case FieldType::WideString:
    case FieldType::Memo:
    case FieldType::Unknown:
        runAssignment(QVariant(text));
        return;
    case FieldType::Blob:
        runAssignment(QVariant(text.toUtf8()));
        return;
    default:
        break;
    }
    // Reached only by number, date and Boolean types. Blank input such as "  " becomes Null here,
    // while text types above keep it exactly as typed.
    if (text.trimmed().isEmpty()) {
        runAssignment(nullValue());
        return;
    }
    QVariant converted;
    // Converting first means that a bad text throws before assignValue is called, leaving the
    // record and the handlers untouched.
    if (!ValueConvert::toStorage(QVariant(text), type_, converted))
        conversionFailed(ValueConvert::conversionMessage(QVariant(text), type_, DisplayLabel()));
    runAssignment(converted);
}

int Field::AsInteger() const {
    QVariant scratch;
    const QVariant& v = rawValue(scratch);
    // Shortcut for the commonest case: an int is never Null or unassigned, so it can be read in
    // place without the checks and conversion below.
    if (v.typeId() == QMetaType::Int)
        return *static_cast<const int*>(v.constData());
    if (ValueConvert::isEmpty(v))
        return 0;
    QVariant out;
    if (!ValueConvert::toStorage(v, FieldType::Integer, out))
        conversionFailed(ValueConvert::conversionMessage(v, FieldType::Integer, DisplayLabel()));
    return out.toInt();
}

void Field::setAsInteger(int value) {
    runAssignment(QVariant(value));
}

qlonglong Field::AsLargeInt() const {
    QVariant scratch;
    const QVariant& v = rawValue(scratch);
    if (ValueConvert::isEmpty(v))
        return 0;
    QVariant out;
    if (!ValueConvert::toStorage(v, FieldType::LargeInt, out))
        conversionFailed(ValueConvert::conversionMessage(v, FieldType::LargeInt, DisplayLabel()));
    return out.toLongLong();
}

void Field::setAsLargeInt(qlonglong value) {
    runAssignment(QVariant(value));
}

double Field::AsFloat() const {
    QVariant scratch;
    const QVariant& v = rawValue(scratch);
    // Null and a stored zero both give 0.0, so a caller that must tell them apart has to ask
    // IsNull.
    if (ValueConvert::isEmpty(v))
        return 0.0;
    if (v.typeId() == QMetaType::Double)
        return v.toDouble();
    QVariant out;
    if (!ValueConvert::toStorage(v, FieldType::Float, out))
        conversionFailed(ValueConvert::conversionMessage(v, FieldType::Float, DisplayLabel()));
    return out.toDouble();
}

void Field::setAsFloat(double value) {
    runAssignment(QVariant(value));
}

TDateTime Field::AsDateTime() const {
    QVariant scratch;
    const QVariant& v = rawValue(scratch);
    if (ValueConvert::isEmpty(v))
        return TDateTime();
    if (v.typeId() == QMetaType::QDateTime)
        return TDateTime::fromDateTime(v.toDateTime());
    QVariant out;
    if (!ValueConvert::toStorage(v, FieldType::DateTime, out))
        conversionFailed(ValueConvert::conversionMessage(v, FieldType::DateTime, DisplayLabel()));
    return TDateTime::fromDateTime(out.toDateTime());
}

void Field::setAsDateTime(const TDateTime& value) {
    runAssignment(QVariant(value.toDateTime()));
}

bool Field::AsBoolean() const {
    QVariant scratch;
    const QVariant& v = rawValue(scratch);
    if (ValueConvert::isEmpty(v))
        return false;
    QVariant out;
    if (!ValueConvert::toStorage(v, FieldType::Boolean, out))
        conversionFailed(ValueConvert::conversionMessage(v, FieldType::Boolean, DisplayLabel()));
    return out.toBool();
}

void Field::setAsBoolean(bool value) {
    runAssignment(QVariant(value));
}

QString Field::Text() const {
    if (!OnGetText)
        return AsString();
    QString text = AsString();
    // The handler runs from a copy because it may reassign or detach OnGetText, which would
    // destroy the function while it is executing. The text is filled beforehand, so a handler that
    // leaves it alone yields AsString.
    const GetTextEvent handler = OnGetText;
    handler(const_cast<Field&>(*this), text, false);
    return text;
}

namespace {

bool isNumeric(FieldType type) {
    return type == FieldType::SmallInt || type == FieldType::Integer || type == FieldType::LargeInt ||
           type == FieldType::Float || type == FieldType::Currency;
}

} // namespace

QString Field::DisplayText() const {
    QString text;
    const QVariant value = Value();
    // Null and unassigned values bypass the mask and show the AsString text, so an empty field is
    // not formatted as a number.
    if (!displayFormat_.isEmpty() && isNumeric(DataType()) && !isUnassigned(value) && !isNullValue(value)) {
        bool ok = false;
        const double number = value.toDouble(&ok);
        text = ok ? NumberFormat::formatNumber(number, displayFormat_) : AsString();
    } else {
        text = AsString();
    }
    if (!OnGetText)
        return text;
    const GetTextEvent handler = OnGetText;
    // The handler receives the text with the mask already applied and has the last word on it.
    handler(const_cast<Field&>(*this), text, true);
    return text;
}

void Field::setText(const QString& text) {
    if (!OnSetText) {
        setAsString(text);
        return;
    }
    const SetTextEvent handler = OnSetText;
    // The handler must do the assignment itself, through setAsString or another setter. Calling
    // setText on the same field would enter the handler again.
    handler(*this, text);
}

void Field::FocusControl() {
    dataSet_->notifyFocus(*this);
}

} // namespace platform
