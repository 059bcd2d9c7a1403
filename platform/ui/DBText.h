// A data-aware label (the framework's TDBText): shows the display text of one field, never edits it.
//
// Rules of use: bind with setDataSource and setDataField; the text follows the field and the cursor.
// Color is the background. An OnGetText that raises goes to the application exception handler and the
// label shows nothing.
#pragma once

#include "platform/ui/ControlEvents.h"
#include "platform/ui/FieldDataLink.h"
#include "platform/ui/TColor.h"

#include <QLabel>

namespace platform {

class DataSource;

class DBText : public QLabel, public ControlEvents {
    Q_OBJECT
public:
    explicit DBText(QWidget* parent = nullptr);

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
    //! The shown text.
    QString Caption() const { return text(); }
    //! The background colour.
    TColor Color() const { return color_; }
    //! Sets the background colour.
    void setColor(TColor color);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    FieldDataLink link_;
    TColor color_ = clBtnFace;
};

} // namespace platform
