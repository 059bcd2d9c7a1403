/*
 * Moves the dataset's handlers into the guard on construction and back on destruction, so moving
 * the cursor doesn't trigger them meanwhile.
 */
#include "controls/export/ExportRun.h"

namespace controls {

ExportRun::ExportRun(platform::DataSet& dataSet, CalcFields calc) : dataSet_(dataSet) {
    dataSet_.DisableControls();
    beforeScroll_ = std::move(dataSet_.BeforeScroll);
    afterScroll_ = std::move(dataSet_.AfterScroll);
    // Cleared explicitly because a moved-from handler isn't guaranteed to be empty.
    dataSet_.BeforeScroll = nullptr;
    dataSet_.AfterScroll = nullptr;
    if (calc == CalcFields::Clear) {
        calcFields_ = std::move(dataSet_.OnCalcFields);
        dataSet_.OnCalcFields = nullptr;
        calcTaken_ = true;
    }
}

ExportRun::~ExportRun() {
    if (beforeScroll_)
        dataSet_.BeforeScroll = std::move(beforeScroll_);
    if (afterScroll_)
        dataSet_.AfterScroll = std::move(afterScroll_);
    if (calcTaken_ && calcFields_)
        dataSet_.OnCalcFields = std::move(calcFields_);
    // Comes last, so the controls wake up with the handlers already in place.
    dataSet_.EnableControls();
}

} // namespace controls
