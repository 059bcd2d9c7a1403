/*
 * Shows the picture stored in the bound field and loads it again on each data change from the
 * link; nothing is written back.
 */
#include "platform/ui/DBImage.h"

#include "platform/data/Field.h"
#include "platform/ui/ControlSupport.h"
#include "platform/ui/ExceptionGuard.h"

namespace platform {

DBImage::DBImage(QWidget* parent) : QLabel(parent) {
    setAlignment(Qt::AlignCenter);
    link_.OnDataChange = [this] { showField(); };
}

void DBImage::setColor(TColor color) {
    color_ = color;
    controlsupport::setBackground(*this, color);
}

void DBImage::showField() {
    // Emptied first, so a Null field or a failed read does not leave the previous record's picture
    // on show.
    picture_ = QPixmap();
    guarded([&] {
        const platform::Field* f = link_.Field();
        if (!f || f->IsNull())
            return;
        const QVariant v = f->Value();
        // A value that is not a byte array is taken as text, one byte per Latin-1 character.
        const QByteArray bytes =
            v.typeId() == QMetaType::QByteArray ? v.toByteArray() : f->AsString().toLatin1();
        if (!picture_.loadFromData(bytes))
            picture_ = QPixmap();
    });
    setPixmap(picture_);
}

} // namespace platform
