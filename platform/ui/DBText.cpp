/*
 * Shows one field's text in a label: the link's data-change callback copies the text in.
 */
#include "platform/ui/DBText.h"

#include "platform/ui/ControlSupport.h"

#include <QMouseEvent>

namespace platform {

DBText::DBText(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    link_.OnDataChange = [this] { setText(controlsupport::fieldText(link_, false)); };
}

void DBText::setColor(TColor color) {
    color_ = color;
    controlsupport::setBackground(*this, color);
}

void DBText::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // A left press that is dragged off the label and released outside it does not count as a
    // click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        controlsupport::fire(OnClick, *this);
}

} // namespace platform
