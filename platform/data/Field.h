// One column of a dataset, as the desktop framework's TField: its definition (name, type, label,
// size, flags), the value of the current record and the handlers that run on every assignment.
//
// Rules of use:
// - A field belongs to exactly one DataSet, which creates and destroys it (DataSet::addField for
//   persistent fields defined before Open; Open creates the others from the provider's definitions).
// - Reads answer for the dataset's current record (the edit buffer while editing or inserting, the
//   record being computed during OnCalcFields, the record being tested during a filter).
// - Values are QVariant: invalid = unassigned, holding nullptr = Null. Date and DateTime values are
//   QDateTime, integers int (LargeInt qlonglong), Float and Currency double, Boolean bool, Blob
//   QByteArray, text QString.
// - Every assignment (setValue, setAs..., Clear, setText) runs the pipeline: only in edit or insert
//   (EDatabaseError otherwise); OnValidate with the proposed value visible to every read of this field;
//   an exception from it stores nothing; store; recompute calculated fields (AutoCalcFields); OnChange;
//   tell the data sources. It runs even when the value does not change, and may be re-entered from
//   inside the handlers. In dsCalcFields only calculated and lookup fields are set, without handlers.
// - The handlers are public std::function slots: read them, detach them (assign nullptr), put them back.
// - Conversion failures of the As... accessors raise EConvertError with a Spanish text.
#pragma once

#include "platform/data/FieldType.h"
#include "platform/data/TDateTime.h"

#include <QString>
#include <QVariant>

#include <functional>

namespace platform {

class DataSet;

class Field {
public:
    //! Handler signature of OnValidate and OnChange: the field that raised the event.
    using NotifyEvent = std::function<void(Field& sender)>;
    //! OnGetText: fill text; displayText is true for display, false for editing.
    using GetTextEvent = std::function<void(Field& sender, QString& text, bool displayText)>;
    //! OnSetText: store text into the field (the handler assigns the value itself).
    using SetTextEvent = std::function<void(Field& sender, const QString& text)>;

    //! Created by DataSet only (addField, Open).
    Field(platform::DataSet& owner, QString fieldName, FieldType type, int size, platform::FieldKind kind);
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;
    ~Field();

    // --- definition -------------------------------------------------------------------------
    //! The dataset the field belongs to.
    platform::DataSet& DataSet() const { return *dataSet_; }
    //! The column name (matched case-insensitively).
    const QString& FieldName() const { return fieldName_; }
    //! The data type.
    FieldType DataType() const { return type_; }
    //! Data, calculated or lookup.
    platform::FieldKind FieldKind() const { return kind_; }
    //! True for calculated and lookup fields (their values live outside the stored record).
    bool Calculated() const { return kind_ != platform::FieldKind::Data; }
    //! True for a lookup field.
    bool Lookup() const { return kind_ == platform::FieldKind::Lookup; }
    //! Position in DataSet::Fields().
    int Index() const { return index_; }
    //! The label shown to users; the field name when none was set.
    QString DisplayLabel() const { return displayLabel_.isEmpty() ? fieldName_ : displayLabel_; }
    //! Sets the label.
    void setDisplayLabel(const QString& label) { displayLabel_ = label; }
    //! Characters for text types, 0 otherwise.
    int Size() const { return size_; }
    //! Sets the size (before Open).
    void setSize(int size) { size_ = size; }
    //! A post with this field Null (or unassigned) fails with a message naming the label.
    bool Required() const { return required_; }
    //! Sets Required.
    void setRequired(bool required) { required_ = required; }
    //! Assignments raise EDatabaseError (for data fields; calculated ones may still be set by code).
    bool ReadOnly() const { return readOnly_; }
    //! Sets ReadOnly.
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
    //! Whether grids show the field.
    bool Visible() const { return visible_; }
    //! Sets Visible.
    void setVisible(bool visible) { visible_ = visible; }
    //! Width in characters for grids; by default the size or a width by type.
    int DisplayWidth() const;
    //! Sets DisplayWidth.
    void setDisplayWidth(int width) { displayWidth_ = width; }
    //! Number mask of DisplayText for numeric fields ("#,##0.00", NumberFormat); empty: the plain
    //! stored form. Editing text, stored and exported values never use it.
    const QString& DisplayFormat() const { return displayFormat_; }
    //! Sets DisplayFormat.
    void setDisplayFormat(const QString& mask) { displayFormat_ = mask; }
    //! Which statements of an apply the field takes part in.
    platform::ProviderFlags ProviderFlags() const { return providerFlags_; }
    //! Sets the provider flags.
    void setProviderFlags(platform::ProviderFlags flags) { providerFlags_ = flags; }
    //! Float fields shown as money.
    bool Currency() const { return currency_ || type_ == FieldType::Currency; }
    //! Sets the currency flag.
    void setCurrency(bool currency) { currency_ = currency; }
    //! A free integer for the application.
    qint64 Tag() const { return tag_; }
    //! Sets Tag.
    void setTag(qint64 tag) { tag_ = tag; }

    // --- lookup definition (FieldKind Lookup) -----------------------------------------------
    //! Fields of this dataset whose values are looked up ("a;b").
    const QString& KeyFields() const { return keyFields_; }
    //! Sets KeyFields.
    void setKeyFields(const QString& names) { keyFields_ = names; }
    //! The dataset searched.
    platform::DataSet* LookupDataSet() const { return lookupDataSet_; }
    //! Sets LookupDataSet (not owned: it must outlive this field's dataset or be reset to nullptr).
    void setLookupDataSet(platform::DataSet* dataSet) { lookupDataSet_ = dataSet; }
    //! Fields of LookupDataSet compared with KeyFields ("a;b").
    const QString& LookupKeyFields() const { return lookupKeyFields_; }
    //! Sets LookupKeyFields.
    void setLookupKeyFields(const QString& names) { lookupKeyFields_ = names; }
    //! The field of LookupDataSet whose value this field shows.
    const QString& LookupResultField() const { return lookupResultField_; }
    //! Sets LookupResultField.
    void setLookupResultField(const QString& name) { lookupResultField_ = name; }

    // --- values of the current record -------------------------------------------------------
    //! The value (Null when empty; during OnValidate of this field, the proposed value).
    QVariant Value() const;
    //! Assigns through the pipeline (converted to the field's type first; EConvertError when impossible).
    void setValue(const QVariant& value);
    //! The value as read from the provider or as last applied (the current value for a new record's field:
    //! Null).
    QVariant OldValue() const;
    //! True when the value is Null or unassigned.
    bool IsNull() const;
    //! Assigns Null.
    void Clear();

    //! The value as text (empty for Null); numbers with '.', dates dd/MM/yyyy [hh:mm:ss].
    QString AsString() const;
    //! Assigns a text; an empty text assigns Null to non-text fields.
    void setAsString(const QString& text);
    //! The value as an integer (0 for Null).
    int AsInteger() const;
    //! Assigns an integer.
    void setAsInteger(int value);
    //! The value as a 64-bit integer (0 for Null).
    qlonglong AsLargeInt() const;
    //! Assigns a 64-bit integer.
    void setAsLargeInt(qlonglong value);
    //! The value as a double (0 for Null).
    double AsFloat() const;
    //! Assigns a double.
    void setAsFloat(double value);
    //! The value as a date-time (zero for Null).
    TDateTime AsDateTime() const;
    //! Assigns a date-time.
    void setAsDateTime(const TDateTime& value);
    //! The value as a Boolean (false for Null; texts "S", "T", "True", "1" are true).
    bool AsBoolean() const;
    //! Assigns a Boolean.
    void setAsBoolean(bool value);
    //! Same as Value() (the framework's AsVariant).
    QVariant AsVariant() const { return Value(); }
    //! Same as setValue().
    void setAsVariant(const QVariant& value) { setValue(value); }

    //! The text for editing: OnGetText(displayText = false) when set, else AsString().
    QString Text() const;
    //! The text for display: OnGetText(displayText = true) when set, else AsString() (a numeric field
    //! with a DisplayFormat: the number in the session's locale by that mask).
    QString DisplayText() const;
    //! Assigns a typed text: OnSetText when set, else setAsString().
    void setText(const QString& text);

    //! Asks the data-aware control bound to this field to take the focus.
    void FocusControl();

    // --- handlers -----------------------------------------------------------------------------
    NotifyEvent OnValidate; //!< before the value is stored; raise to refuse it
    NotifyEvent OnChange;   //!< after the value is stored
    GetTextEvent OnGetText; //!< replaces AsString for Text/DisplayText
    SetTextEvent OnSetText; //!< replaces setAsString for setText

    // --- engine internals -------------------------------------------------------------------
    //! Index of the value in the stored record (data fields), or in the calculated part (others); -1 unbound.
    int storageIndex() const { return storageIndex_; }
    //! Converts a value to this field's storage type; EConvertError when impossible.
    QVariant convertForStore(const QVariant& value) const;

private:
    friend class DataSet;
    void runAssignment(QVariant value);
    const QVariant& rawValue(QVariant& scratch) const;
    [[noreturn]] void conversionFailed(const QString& what) const;

    platform::DataSet* dataSet_;
    QString fieldName_;
    QString displayLabel_;
    FieldType type_;
    platform::FieldKind kind_;
    int size_ = 0;
    int index_ = -1;
    int storageIndex_ = -1;
    int displayWidth_ = 0;
    QString displayFormat_;
    bool required_ = false;
    bool readOnly_ = false;
    bool visible_ = true;
    bool currency_ = false;
    bool persistent_ = false;
    platform::ProviderFlags providerFlags_ = pfDefault;
    qint64 tag_ = 0;
    QString keyFields_;
    platform::DataSet* lookupDataSet_ = nullptr;
    QString lookupKeyFields_;
    QString lookupResultField_;
    const QVariant* proposed_ = nullptr; // the value under OnValidate, visible to reads
};

} // namespace platform
