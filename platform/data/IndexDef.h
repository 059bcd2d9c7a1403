// The definition of an index of a client dataset (the framework's TIndexDef): its name, the fields
// ("a;b") and whether it is the primary key. Client datasets build one primary index from the key
// fields the provider reports; code reads them to find the record's key (e.g. the change log).
#pragma once

#include <QString>

namespace platform {

//! Index options.
enum TIndexOption : unsigned {
    ixPrimary = 1u << 0, //!< the primary key
    ixUnique = 1u << 1,  //!< no two records share the values
};
using TIndexOptions = unsigned;

struct IndexDef {
    QString Name;              //!< index name
    QString Fields;            //!< field names separated by ';'
    TIndexOptions Options = 0; //!< ixPrimary, ixUnique
};

} // namespace platform
