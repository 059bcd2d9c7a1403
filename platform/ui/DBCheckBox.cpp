#include "platform/ui/DBCheckBox.h"

#include "platform/data/Field.h"
#include "platform/ui/ControlSupport.h"
#include "platform/ui/ExceptionGuard.h"

namespace platform {

namespace {

QString firstValue(const QString& values) {
    return values.section(QLatin1Char(';'), 0, 0);
}

bool listed(const QString& values, const QString& value) {
    const QStringList items = values.split(QLatin1Char(';'));
    for (const QString& item : items) {
        if (item.compare(value, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

DBCheckBox::DBCheckBox(QWidget* parent) : QCheckBox(parent) {
    link_.OnDataChange = [this] { showField(); };
    link_.OnUpdateData = [this] {
        platform::Field* f = Field();
        if (!f)
            return;
        // A box whose click handler already stored its state leaves the field alone: the field's
        // rules run once per click, not again when the control is left.
        if (!f->IsNull() && fieldChecked() == isChecked())
            return;
        if (f->DataType() == FieldType::Boolean)
            f->setAsBoolean(isChecked());
        else
            f->setText(firstValue(isChecked() ? valueChecked_ : valueUnchecked_));
    };
    link_.OnFocusRequest = [this] { setFocus(Qt::OtherFocusReason); };
    connect(this, &QCheckBox::toggled, this, [this](bool) {
        if (!showing_)
            controlsupport::fire(OnClick, *this);
    });
}

void DBCheckBox::setValueChecked(const QString& values) {
    valueChecked_ = values;
    guarded([&] { showField(); });
}

void DBCheckBox::setValueUnchecked(const QString& values) {
    valueUnchecked_ = values;
    guarded([&] { showField(); });
}

void DBCheckBox::setColor(TColor color) {
    color_ = color;
    controlsupport::setBackground(*this, color);
}

void DBCheckBox::setChecked(bool checked) {
    QCheckBox::setChecked(checked);
}

bool DBCheckBox::fieldChecked() const {
    const platform::Field* f = link_.Field();
    if (!f)
        return false;
    bool checked = false;
    guarded([&] {
        if (f->IsNull())
            checked = false;
        else if (f->DataType() == FieldType::Boolean)
            checked = f->AsBoolean();
        else
            checked = listed(valueChecked_, f->Text());
    });
    return checked;
}

void DBCheckBox::showField() {
    const bool checked = fieldChecked();
    showing_ = true;
    QCheckBox::setChecked(checked);
    showing_ = false;
}

void DBCheckBox::nextCheckState() {
    bool editing = false;
    guarded([&] { editing = link_.Edit(); });
    if (!editing)
        return;
    // OnClick first, on the new state of the box; the field is written afterwards, when the control
    // is left or the record is written, so the handler's own checks speak before the field's rules.
    // A handler that refuses the click leaves nothing pending: the field keeps its value.
    showing_ = true;
    QCheckBox::nextCheckState();
    showing_ = false;
    const bool accepted = !OnClick || guarded([&] { OnClick(*this); });
    if (accepted)
        link_.Modified();
    else
        guarded([&] { link_.Reset(); });
}

void DBCheckBox::focusInEvent(QFocusEvent* event) {
    QCheckBox::focusInEvent(event);
    controlsupport::fire(OnEnter, *this);
}

void DBCheckBox::focusOutEvent(QFocusEvent* event) {
    QCheckBox::focusOutEvent(event);
    if (link_.IsModified())
        controlsupport::writeRecord(link_);
    controlsupport::fire(OnExit, *this);
}

} // namespace platform
