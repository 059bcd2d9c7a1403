// One column of a data grid (the framework's TColumn): the field it shows, its title, width, colour and
// whether the grid may edit it.
//
// Rules of use: a plain value handed to DataSetTableModel::setColumns / DBGrid::setColumns; Width 0
// takes the field's DisplayWidth; Color clNone leaves the grid's own colours.
#pragma once

#include "platform/ui/TColor.h"

#include <QString>

namespace platform {

struct GridColumn {
    QString FieldName;     //!< the field shown (matched case-insensitively)
    QString Title;         //!< the header text (empty: the field's DisplayLabel)
    int Width = 0;         //!< pixels (0: from the field's DisplayWidth)
    bool ReadOnly = false; //!< the grid does not edit this column
    bool Visible = true;   //!< hidden columns are not shown
    TColor Color = clNone; //!< background of the column's cells (clNone: the grid's)
};

} // namespace platform
