// ExportRun: what every export does to its dataset while it runs and gives back afterwards: the
// controls disabled, the scroll handlers (and, on request, the calculation handler) cleared.
//
// Rules of use: a scope guard; construct it before the first move of the cursor, let it die after the
// last. The destructor puts back exactly the handlers it took and enables the controls, whatever
// ended the run.
#pragma once

#include "platform/data/DataSet.h"

namespace controls {

class ExportRun {
public:
    //! Whether the calculation handler is taken too.
    enum class CalcFields { Keep, Clear };

    //! Disables the controls and clears the handlers.
    explicit ExportRun(platform::DataSet& dataSet, CalcFields calc = CalcFields::Keep);
    ExportRun(const ExportRun&) = delete;
    ExportRun& operator=(const ExportRun&) = delete;
    //! Gives everything back.
    ~ExportRun();

private:
    platform::DataSet& dataSet_;
    platform::DataSet::NotifyEvent beforeScroll_;
    platform::DataSet::NotifyEvent afterScroll_;
    platform::DataSet::NotifyEvent calcFields_;
    bool calcTaken_ = false;
};

} // namespace controls
