#include "platform/ui/ControlSupport.h"

#include "platform/data/Field.h"
#include "platform/ui/ExceptionGuard.h"
#include "platform/ui/FieldDataLink.h"

#include <QPalette>
#include <QWidget>

namespace platform::controlsupport {

void setBackground(QWidget& widget, TColor color)
{
    QPalette palette = widget.palette();
    const QColor c = toQColor(color);
    palette.setColor(QPalette::Base, c);
    palette.setColor(QPalette::Window, c);
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);
}

bool writeRecord(FieldDataLink& link)
{
    try {
        link.UpdateRecord();
        return true;
    } catch (...) {
        ExceptionGuard::handleCurrentException();
        guarded([&] { link.Reset(); });
        return false;
    }
}

void fire(const ControlEvents::NotifyEvent& event, QWidget& sender)
{
    if (event)
        guarded([&] { event(sender); });
}

QChar keyPress(const ControlEvents::KeyPressEvent& event, QWidget& sender, QChar key)
{
    if (!event)
        return key;
    if (!guarded([&] { event(sender, key); }))
        return QChar();
    return key;
}

QString fieldText(const FieldDataLink& link, bool forEditing)
{
    const Field* field = link.Field();
    if (!field)
        return {};
    QString text;
    guarded([&] { text = forEditing ? field->Text() : field->DisplayText(); });
    return text;
}

} // namespace platform::controlsupport
