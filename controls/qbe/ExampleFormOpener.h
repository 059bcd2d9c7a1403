// The seam through which the query-by-example button opens its form (TVQBE).
//
// The form's module registers its opener once with setDefault(); a test, or a caller that needs its
// own form, gives one button its own opener (TVSDBQbe::setFormOpener). An opener creates the form
// owned by request.owner, shows it modally, writes the answers into the request and frees the form
// in every case. It returns true when the user accepted. Without any opener the button raises the
// Spanish error that the form is not available.
#pragma once

#include "controls/qbe/ExampleFormRequest.h"

#include <memory>

namespace controls {

class ExampleFormOpener {
public:
    virtual ~ExampleFormOpener() = default;
    //! Shows the form for the request; true when the user accepted.
    virtual bool FboGn_LlamarQBE(ExampleFormRequest& request) = 0;

    //! Sets the process-wide opener (nullptr removes it).
    static void setDefault(std::shared_ptr<ExampleFormOpener> opener);
    //! The process-wide opener, or nullptr.
    static std::shared_ptr<ExampleFormOpener> defaultOpener();
};

} // namespace controls
