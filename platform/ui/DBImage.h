// A data-aware picture (the framework's TDBImage): shows the image stored in a Blob field.
//
// Rules of use: bind with setDataSource and setDataField; the picture follows the cursor. A Null field
// shows nothing; bytes that are no picture Qt can read show nothing either (hasPicture() false). Stretch
// scales the picture to the control. The control does not edit the field.
#pragma once

#include "platform/ui/ControlEvents.h"
#include "platform/ui/FieldDataLink.h"
#include "platform/ui/TColor.h"

#include <QLabel>
#include <QPixmap>

namespace platform {

class DataSource;

class DBImage : public QLabel, public ControlEvents {
    Q_OBJECT
public:
    explicit DBImage(QWidget* parent = nullptr);

    //! The data source (nullptr when none).
    platform::DataSource* DataSource() const { return link_.DataSource(); }
    //! Binds to a data source.
    void setDataSource(platform::DataSource* source) { link_.setDataSource(source); }
    //! The field's name.
    const QString& DataField() const { return link_.FieldName(); }
    //! Binds to the field of that name.
    void setDataField(const QString& name) { link_.setFieldName(name); }
    //! The bound field.
    platform::Field* Field() const { return link_.Field(); }
    //! Whether the picture is scaled to the control.
    bool Stretch() const { return hasScaledContents(); }
    //! Sets Stretch.
    void setStretch(bool on) { setScaledContents(on); }
    //! True when the current record's field holds a readable picture.
    bool hasPicture() const { return !picture_.isNull(); }
    //! The picture shown (null when none).
    const QPixmap& Picture() const { return picture_; }
    //! The background colour.
    TColor Color() const { return color_; }
    //! Sets the background colour.
    void setColor(TColor color);

private:
    void showField();

    FieldDataLink link_;
    QPixmap picture_;
    TColor color_ = clBtnFace;
};

} // namespace platform
