// VerOrd: puts a record set in the order the incapacities-by-employee listing groups by.
//
// Rules of use: call it on the window's record set before the listing prints. The order stays on the
// record set afterwards (its grid shows the employees' order, and every reopen keeps it) until
// another index is set. A dataset that is not a client dataset is left as it is.
#pragma once

namespace platform {
class DataSet;
}

//! Index field names of DataSet := "cod_empl" (the listing's groups need the employee order).
void VerOrd(platform::DataSet& DataSet);
