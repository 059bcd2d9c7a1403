/*
 * Ties a combo box to one database field through link_, storing the code at the selected position
 * of codigos_ rather than the visible text. When the link reports a change, dataChange selects the
 * position of the field's code; when the link wants the pending value, updateData writes the code
 * back. Choosing or typing passes through userChoice, which must obtain edit mode before it marks
 * the link modified. Leaving the control has the link write what is pending.
 */
#include "controls/codelists/TDBCmbCodigoBox.h"

#include "controls/Messages.h"
#include "platform/data/Exceptions.h"
#include "platform/data/Field.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/ExceptionGuard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace controls {

TDBCmbCodigoBox::TDBCmbCodigoBox(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    connectEditor();
    link_.OnDataChange = [this] { dataChange(); };
    link_.OnUpdateData = [this] { updateData(); };
    link_.OnEditingChange = [this] { editingChange(); };
    link_.OnActiveChange = [this] { editingChange(); };
    connect(this, &QComboBox::activated, this, platform::guardedSlot([this](int) { userChoice(); }));
    editingChange();
}

TDBCmbCodigoBox::~TDBCmbCodigoBox() {
    // Detach first: the link's handlers reach into the widget.
    link_.OnDataChange = nullptr;
    link_.OnUpdateData = nullptr;
    link_.OnEditingChange = nullptr;
    link_.OnActiveChange = nullptr;
    link_.setDataSource(nullptr);
}

void TDBCmbCodigoBox::setDataSource(platform::DataSource* source) {
    link_.setDataSource(source);
    dataChange();
    editingChange();
}

void TDBCmbCodigoBox::setDataField(const QString& name) {
    link_.setFieldName(name);
    dataChange();
}

void TDBCmbCodigoBox::setReadOnly(bool readOnly) {
    link_.setReadOnly(readOnly);
    editingChange();
}

QStringList TDBCmbCodigoBox::Items() const {
    QStringList items;
    for (int i = 0; i < count(); ++i)
        items.append(itemText(i));
    return items;
}

void TDBCmbCodigoBox::setItems(const QStringList& items) {
    // Filling an empty combo selects its first item, so dataChange must follow to bring back the
    // field's own selection; the blocker hides these interim steps from listeners.
    const QSignalBlocker block(this);
    clear();
    addItems(items);
    dataChange();
}

void TDBCmbCodigoBox::setCodigos(const QStringList& codes) {
    codigos_ = codes;
    dataChange();
}

void TDBCmbCodigoBox::setStyle(TComboBoxStyle style) {
    // Checked before anything is changed, so a refused style leaves the control as it was.
    if (style == csSimple && dataSourceFixed_)
        throw platform::EDatabaseError(msg::valorNoAsignado());
    style_ = style;
    setEditable(style != csDropDownList);
    // Going from the drop-down list back to an editable style creates a new line edit, which needs
    // its own connection and read-only state.
    connectEditor();
    editingChange();
    dataChange();
}

void TDBCmbCodigoBox::dataChange() {
    const platform::Field* field = link_.Field();
    const QString text = field ? field->Text() : QString();
    // With codes "01", "02", "03", a field text of "02" gives 1. The first of duplicate codes
    // wins, and an empty text selects nothing even if the list holds an empty code.
    const int index = text.isEmpty() ? -1 : int(codigos_.indexOf(text));
    // With no match, the shortcut applies only if the edit part is empty too; otherwise leftover
    // typed text would stay visible.
    if (index == currentIndex() && (index >= 0 || currentText().isEmpty()))
        return;
    const bool suspend = style_ != csSimple && isVisible();
    if (suspend)
        setUpdatesEnabled(false);
    {
        const QSignalBlocker block(this);
        setCurrentIndex(index);
        if (index < 0 && lineEdit())
            lineEdit()->clear();
    }
    if (suspend) {
        setUpdatesEnabled(true);
        update();
    }
}

void TDBCmbCodigoBox::updateData() {
    platform::Field* field = link_.Field();
    if (!field)
        return;
    const int index = currentIndex();
    // A position without a code, such as 3 when there are three codes, writes the empty text.
    field->setText(index >= 0 && index < codigos_.size() ? codigos_.at(index) : QString());
}

void TDBCmbCodigoBox::editingChange() {
    // The drop-down list style has no line edit, so there is nothing to lock.
    if (lineEdit())
        lineEdit()->setReadOnly(!link_.Editing());
}

void TDBCmbCodigoBox::connectEditor() {
    if (!lineEdit() || lineEdit() == connectedEditor_)
        return;
    connectedEditor_ = lineEdit();
    // Typing into the edit part is a change by the user, like choosing an item.
    connect(lineEdit(), &QLineEdit::textEdited, this,
            platform::guardedSlot([this](const QString&) { userChoice(); }));
}

void TDBCmbCodigoBox::userChoice() {
    const int chosen = currentIndex();
    const QString typed = currentText();
    // On refusal the link is not marked modified, and dataChange puts the field's item back.
    if (!link_.Edit()) {
        hidePopup();
        dataChange();
        return;
    }
    // Going into edit mode shows the field again: put the user's choice back.
    {
        const QSignalBlocker block(this);
        // The index goes first because setting it replaces the edit text with the item's; the
        // typed text is restored after it.
        setCurrentIndex(chosen);
        if (lineEdit() && lineEdit()->text() != typed)
            lineEdit()->setText(typed);
    }
    link_.Modified();
}

void TDBCmbCodigoBox::showPopup() {
    // The result is ignored: the list opens even when editing is refused, and userChoice then
    // undoes a choice.
    link_.Edit();
    QComboBox::showPopup();
}

// Judges a single character, not the whole text: "1-2" passes key by key for an integer field.
bool TDBCmbCodigoBox::acceptsCharacter(QChar c) const {
    const platform::Field* field = link_.Field();
    if (!field)
        return true;
    using platform::FieldType;
    switch (field->DataType()) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt:
        return c.isDigit() || c == u'+' || c == u'-';
    case FieldType::Float:
    case FieldType::Currency:
        return c.isDigit() || c == u'+' || c == u'-' || c == u'.' || c == u',' || c == u'e' || c == u'E';
    default:
        return true;
    }
}

void TDBCmbCodigoBox::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // The arrows would move the selection, so they are swallowed when edit mode is refused.
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && !link_.Edit()) {
        event->accept();
        return;
    }
    if (key == Qt::Key_Escape) {
        link_.Reset();
        if (lineEdit())
            lineEdit()->selectAll();
        // Accepting Escape keeps it from reaching a surrounding dialog, which would close on it.
        event->accept();
        return;
    }
    const QString text = event->text();
    const bool printable = !text.isEmpty() && text.at(0).isPrint();
    if (printable && !acceptsCharacter(text.at(0))) {
        QApplication::beep();
        event->accept();
        return;
    }
    const bool editKey = printable || key == Qt::Key_Backspace || event->matches(QKeySequence::Paste) ||
                         event->matches(QKeySequence::Cut);
    // Edit mode must come before the base class sees the key, because editingChange keeps the line
    // edit read-only until the link is editing.
    if (editKey)
        link_.Edit();
    QComboBox::keyPressEvent(event);
}

void TDBCmbCodigoBox::focusOutEvent(QFocusEvent* event) {
    // An exception must not escape a Qt event handler. The inner catch takes the focus back first,
    // then rethrows so that guarded receives the error.
    platform::guarded([this] {
        try {
            link_.UpdateRecord();
        } catch (...) {
            if (lineEdit())
                lineEdit()->selectAll();
            setFocus();
            throw;
        }
    });
    QComboBox::focusOutEvent(event);
}

} // namespace controls
