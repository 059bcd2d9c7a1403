#include "platform/ui/DBRadioGroup.h"

#include "platform/data/Field.h"
#include "platform/ui/ControlSupport.h"
#include "platform/ui/ExceptionGuard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

namespace platform {

DBRadioGroup::DBRadioGroup(QWidget* parent)
    : QGroupBox(parent), buttons_(new QButtonGroup(this)), layout_(new QVBoxLayout(this)) {
    buttons_->setExclusive(true);
    link_.OnDataChange = [this] { showField(); };
    link_.OnUpdateData = [this] {
        platform::Field* f = Field();
        // A choice the click handler already stored is not written again when the group is left.
        if (f && (f->IsNull() || controlsupport::fieldText(link_, true) != Value()))
            f->setText(Value());
    };
    connect(buttons_, &QButtonGroup::idClicked, this, guardedSlot([this](int id) { userClicked(id); }));
    // The focus sits on the buttons, not on the group: leaving the group is a focus move out of it.
    if (qApp)
        connect(qApp, &QApplication::focusChanged, this,
                [this](QWidget* from, QWidget* to) { focusMoved(from, to); });
}

void DBRadioGroup::focusMoved(QWidget* from, QWidget* to) {
    const bool wasInside = from && (from == this || isAncestorOf(from));
    const bool isInside = to && (to == this || isAncestorOf(to));
    if (wasInside && !isInside && link_.IsModified())
        controlsupport::writeRecord(link_);
}

void DBRadioGroup::setItems(const QStringList& items) {
    items_ = items;
    const auto old = buttons_->buttons();
    for (QAbstractButton* b : old) {
        buttons_->removeButton(b);
        delete b;
    }
    for (int i = 0; i < items_.size(); ++i) {
        auto* button = new QRadioButton(items_.at(i), this);
        buttons_->addButton(button, i);
        layout_->addWidget(button);
    }
    shown_ = -1;
    guarded([&] { showField(); });
}

void DBRadioGroup::setValues(const QStringList& values) {
    values_ = values;
    guarded([&] { showField(); });
}

int DBRadioGroup::ItemIndex() const {
    return shown_;
}

void DBRadioGroup::setItemIndex(int index) {
    select(index);
}

QString DBRadioGroup::valueAt(int index) const {
    if (index < 0 || index >= items_.size())
        return {};
    return index < values_.size() ? values_.at(index) : items_.at(index);
}

QString DBRadioGroup::Value() const {
    return valueAt(shown_);
}

void DBRadioGroup::setColor(TColor color) {
    color_ = color;
    controlsupport::setBackground(*this, color);
}

void DBRadioGroup::select(int index) {
    if (index < -1 || index >= items_.size())
        index = -1;
    shown_ = index;
    // An exclusive group cannot show "no choice": lift exclusivity to clear it.
    buttons_->setExclusive(false);
    const auto all = buttons_->buttons();
    for (QAbstractButton* b : all)
        b->setChecked(buttons_->id(b) == index);
    buttons_->setExclusive(true);
}

void DBRadioGroup::showField() {
    int index = -1;
    if (const platform::Field* f = link_.Field()) {
        const QString text = controlsupport::fieldText(link_, true);
        for (int i = 0; i < items_.size(); ++i) {
            if (!f->IsNull() && valueAt(i) == text) {
                index = i;
                break;
            }
        }
    }
    select(index);
}

void DBRadioGroup::userClicked(int index) {
    if (index == shown_)
        return;
    bool editing = false;
    guarded([&] { editing = link_.Edit(); });
    if (!editing) {
        select(shown_);
        return;
    }
    select(index); // edit mode may have shown the field again
    // OnClick first; the choice reaches the field when the group is left or the record is written.
    const bool accepted = !OnClick || guarded([&] { OnClick(*this); });
    if (accepted)
        link_.Modified();
    else
        guarded([&] { link_.Reset(); });
}

} // namespace platform
