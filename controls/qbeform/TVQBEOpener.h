// The opener that shows the query-by-example form (TVQBE) for the query-by-example button.
//
// Rules of use: this file's registration object installs one as the process-wide default opener when
// the library is loaded, so every TVSDBQbe without its own opener uses the form. The form is created
// owned by the request's owner when that is a widget, shown modally and freed in every case.
#pragma once

#include "controls/qbe/ExampleFormOpener.h"

namespace controls {

class TVQBEOpener : public ExampleFormOpener {
public:
    //! Shows a fresh TVQBE for the request; true when the user accepted.
    bool FboGn_LlamarQBE(ExampleFormRequest& request) override;
    //! Installs a TVQBEOpener as the default opener (what the registration object does at start-up).
    static void registerAsDefault();
};

} // namespace controls
