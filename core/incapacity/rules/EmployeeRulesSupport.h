// FieldSnapshot: the values of some fields of the record being edited, put back when a field rule
// refuses a value after it had already assigned other columns; plus the small helpers the employee,
// concept and resolution rules share.
//
// Rules of use: take the snapshot at the start of a rule, before its first assignment; call restore()
// from the rule's failure path only, while the dataset is still in edit or insert. restore() assigns the
// old values with the fields' OnValidate and OnChange detached (their rules already ran for those
// values) and puts the handlers back, also when an assignment fails.
#pragma once

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <QStringList>
#include <QVariant>

#include <utility>
#include <vector>

namespace fieldrules {

class FieldSnapshot {
public:
    //! Records the current values of the named fields of dataSet.
    FieldSnapshot(platform::DataSet& dataSet, const QStringList& names) : dataSet_(dataSet) {
        for (const QString& name : names)
            if (platform::Field* f = dataSet.FindField(name))
                values_.emplace_back(f, f->Value());
    }

    //! Puts the recorded values back without running the fields' handlers.
    void restore() {
        const platform::TDataSetState state = dataSet_.State();
        if (state != platform::dsEdit && state != platform::dsInsert)
            return;
        for (auto& [field, value] : values_) {
            platform::Field::NotifyEvent validate = std::move(field->OnValidate);
            platform::Field::NotifyEvent change = std::move(field->OnChange);
            field->OnValidate = nullptr;
            field->OnChange = nullptr;
            try {
                field->setValue(value);
            } catch (...) {
                // A value that was stored once fits its field; nothing else is expected here.
            }
            field->OnValidate = std::move(validate);
            field->OnChange = std::move(change);
        }
    }

private:
    platform::DataSet& dataSet_;
    std::vector<std::pair<platform::Field*, QVariant>> values_;
};

//! True when the value is unassigned or Null.
inline bool isBlank(const QVariant& v) {
    return !v.isValid() || platform::isNullValue(v);
}

//! True when the field is Null or its text, trimmed, is empty.
inline bool isNullOrEmpty(const platform::Field& f) {
    return f.IsNull() || f.AsString().trimmed().isEmpty();
}

//! The text of a fixed-width code with its trailing blanks cut (how it is compared and bound).
inline QString codeText(const platform::Field& f) {
    QString text = f.AsString();
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

} // namespace fieldrules
