// The previous expression of one field, kept while the offered fields are built again.
//
// GenerarCampos files these under the upper-cased field name and hands them back to the new entries.
#pragma once

#include <QString>

namespace controls {

struct TValorCampo {
    //! The trimmed expression the user had typed.
    QString VAL_CAMP;
};

} // namespace controls
