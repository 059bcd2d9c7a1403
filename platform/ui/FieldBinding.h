// What every single-field data-aware control (DBEdit, DBMemo) offers about its binding: the data
// source, the field's name, the field, the link's read-only flag and pending change, writing that
// change now, and the background colour.
//
// Rules of use: a control derives from its Qt widget, ControlEvents and this; it sets the link's
// handlers in its constructor and keeps the widget's own read-only state in step with
// link_.CanModify().
#pragma once

#include "platform/ui/ControlSupport.h"
#include "platform/ui/FieldDataLink.h"
#include "platform/ui/TColor.h"

namespace platform {

class DataSource;

class FieldBinding {
public:
    //! The data source (nullptr when none).
    platform::DataSource* DataSource() const { return link_.DataSource(); }
    //! Binds to a data source.
    void setDataSource(platform::DataSource* source) { link_.setDataSource(source); }
    //! The field's name.
    const QString& DataField() const { return link_.FieldName(); }
    //! Binds to the field of that name.
    void setDataField(const QString& name) { link_.setFieldName(name); }
    //! The bound field (nullptr while closed or unbound).
    platform::Field* Field() const { return link_.Field(); }
    //! The control refuses edits (the field stays as it is).
    bool ReadOnly() const { return link_.ReadOnly(); }
    //! True when the user changed the shown value since it was shown (not yet written).
    bool IsModified() const { return link_.IsModified(); }
    //! Writes a pending change now (as leaving the control does); false when the field refused it.
    bool writePending() { return !link_.IsModified() || controlsupport::writeRecord(link_); }
    //! The data link (for tests and subclasses).
    FieldDataLink& dataLink() { return link_; }
    //! The background colour.
    TColor Color() const { return color_; }

protected:
    FieldDataLink link_;
    TColor color_ = clWindow;
    bool showing_ = false; //!< the control is showing the field: its own change signal is no user edit
};

} // namespace platform
