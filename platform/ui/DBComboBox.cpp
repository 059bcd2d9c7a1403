/*
 * Binds a fixed-choice combo box to a field, storing for each item either a separate value or the
 * item's own text. Field changes arrive through showField() and user choices through userChose(),
 * which asks for edit mode and writes at once. shown_ remembers the index last set by the field,
 * by code or by an accepted choice, and is what a refused choice falls back to. showing_ is raised
 * around internal index changes so that they run no OnChange.
 */
#include "platform/ui/DBComboBox.h"

#include "platform/data/Field.h"
#include "platform/ui/ControlSupport.h"
#include "platform/ui/ExceptionGuard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWheelEvent>

namespace platform {

DBComboBox::DBComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
    link_.OnDataChange = [this] { showField(); };
    link_.OnUpdateData = [this] {
        if (Field())
            Field()->setText(Value());
    };
    link_.OnFocusRequest = [this] { setFocus(Qt::OtherFocusReason); };
    // activated comes only from the user, and also when the same item is picked again.
    connect(this, &QComboBox::activated, this, guardedSlot([this](int index) { userChose(index); }));
    connect(this, &QComboBox::currentIndexChanged, this, [this](int) {
        if (!showing_)
            controlsupport::fire(OnChange, *this);
    });
}

QStringList DBComboBox::Items() const {
    QStringList items;
    for (int i = 0; i < count(); ++i)
        items.append(itemText(i));
    return items;
}

void DBComboBox::setItems(const QStringList& items) {
    // Clearing and filling the box moves its current index, which is no change of value;
    // showField() then selects the right item.
    showing_ = true;
    clear();
    addItems(items);
    showing_ = false;
    guarded([&] { showField(); });
}

void DBComboBox::setValues(const QStringList& values) {
    values_ = values;
    guarded([&] { showField(); });
}

void DBComboBox::setItemIndex(int index) {
    if (index < -1 || index >= count())
        index = -1;
    // Set before the index moves, because OnChange may run inside setCurrentIndex() and should
    // find the two in step.
    shown_ = index;
    setCurrentIndex(index);
}

QString DBComboBox::valueAt(int index) const {
    if (index < 0 || index >= count())
        return {};
    // The value list may be shorter than the items: with items Yes, No, Other and values S, N,
    // index 2 gives Other.
    return index < values_.size() ? values_.at(index) : itemText(index);
}

QString DBComboBox::Value() const {
    return valueAt(currentIndex());
}

void DBComboBox::setColor(TColor color) {
    color_ = color;
    controlsupport::setBackground(*this, color);
}

void DBComboBox::showField() {
    int index = -1;
    if (const platform::Field* f = link_.Field(); f && !f->IsNull()) {
        // The edit text is compared, not the display text, because setText() stores a choice in
        // that form. Case counts, the first match wins, and a text matching no item leaves the box
        // without a selection.
        const QString text = controlsupport::fieldText(link_, true);
        for (int i = 0; i < count(); ++i) {
            if (valueAt(i) == text) {
                index = i;
                break;
            }
        }
    }
    shown_ = index;
    showing_ = true;
    setCurrentIndex(index);
    showing_ = false;
}

void DBComboBox::userChose(int index) {
    if (index == shown_)
        return;
    bool editing = false;
    guarded([&] { editing = link_.Edit(); });
    if (!editing) {
        // Qt has already moved the box to the new item, so a refusal has to move it back.
        showing_ = true;
        setCurrentIndex(shown_);
        showing_ = false;
        return;
    }
    // Edit mode may have shown the field again: put the user's choice back.
    showing_ = true;
    setCurrentIndex(index);
    showing_ = false;
    shown_ = index;
    link_.Modified();
    // OnClick runs only after the field took the value, so its handler can read the new one. A
    // refused value was already reported and undone by writeRecord().
    if (controlsupport::writeRecord(link_))
        controlsupport::fire(OnClick, *this);
}

void DBComboBox::keyPressEvent(QKeyEvent* event) {
    const bool moves = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down ||
                       event->key() == Qt::Key_Home || event->key() == Qt::Key_End ||
                       event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown ||
                       (!event->text().isEmpty() && event->text().at(0).isPrint());
    // These keys would change the selection. Accepting the event also keeps it from going on to
    // the parent widget.
    if (moves && !link_.CanModify()) {
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void DBComboBox::wheelEvent(QWheelEvent* event) {
    if (!link_.CanModify()) {
        event->accept();
        return;
    }
    QComboBox::wheelEvent(event);
}

void DBComboBox::showPopup() {
    // A box without a field still opens its list.
    if (!link_.CanModify() && link_.Field())
        return;
    QComboBox::showPopup();
}

void DBComboBox::focusInEvent(QFocusEvent* event) {
    QComboBox::focusInEvent(event);
    controlsupport::fire(OnEnter, *this);
}

void DBComboBox::focusOutEvent(QFocusEvent* event) {
    QComboBox::focusOutEvent(event);
    // Written before OnExit, so the handler sees the field up to date; OnExit runs even when the
    // write is refused.
    if (link_.IsModified())
        controlsupport::writeRecord(link_);
    controlsupport::fire(OnExit, *this);
}

} // namespace platform
