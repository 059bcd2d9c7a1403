// TNiveles: the chain of levels of one node of the organisation tree (levels 1 to 7).
//
// Rules of use: a plain value; index the arrays by level number 1..7 (element 0 is unused). A fresh
// chain has every number 0 and every name empty.
#pragma once

#include <QString>

#include <array>

namespace controls {

struct TNiveles {
    static constexpr int kLevels = 7;

    int RMT_ANIV = 0;                            //!< the node's key
    qint16 NUM_NIVE = 0;                         //!< the node's level (1..7)
    std::array<int, kLevels + 1> RMT_ANTE{};     //!< per level, the parent key of that level's node
    std::array<int, kLevels + 1> COD_NIVE{};     //!< per level, its level code
    std::array<QString, kLevels + 1> NOM_NIVE{}; //!< per level, its name
};

} // namespace controls
