// TDtmGnArbol (unit DGnArbol): the organisation-tree data module: resolves a node of the company's
// organisation tree (RMT_NIVE of a payroll record) into its chain of level codes and names, and fills
// the level-name columns DtfNmbNiv1 .. DtfNmbNiv7 and DtfCodNiveles of an export row.
//
// Rules of use: one instance per window that creates it; the master window of this module creates
// none (its export then reports that the data module is missing). A chain is read from the server
// once per node (one QryNiveles round trip per level) and kept in the cache for the data module's
// life; an unknown node leaves the names empty and is not cached. A level number outside 1..7 from the
// server is refused with an EDatabaseError (a chain has seven levels).
#pragma once

#include "controls/export/TNiveles.h"

#include <QHash>
#include <QString>

#include <memory>

class QClientDataSet;

namespace platform {
class DataSet;
class IProvider;
} // namespace platform

namespace controls {

class TDtmGnArbol {
public:
    TDtmGnArbol();
    ~TDtmGnArbol();

    //! QryNiveles: one node with its level name (provider DtsPTemporal).
    QClientDataSet& QryNiveles() { return *qryNiveles_; }

    //! Fills the level columns of DataSet's current row (only while DtfNmbNiv1 is still Null).
    void PGn_LlenarNiveles(platform::IProvider* connection, platform::DataSet& DataSet, int nodo,
                           const QString& empresa);
    //! Resolves a node through QryNiveles on connection and caches its chain (nothing when cached).
    void PGn_CargarNiveles(platform::IProvider* connection, const QString& empresa, int nodo);
    //! The cached chain of a node, or nullptr.
    const TNiveles* cached(int nodo) const;

    //! Which side RellenarTexto pads ("D": left) or cuts ("D": keeps the first characters).
    //! Fits texto to exactly ancho characters: padded with relleno on the left for lado "D" (right for
    //! "I"); cut to its first characters for corte "D", its last for "I".
    static void RellenarTexto(int ancho, const QString& texto, QString& resultado, const QString& lado,
                              QChar relleno, const QString& corte);

private:
    bool readNode(platform::IProvider* connection, const QString& empresa, int nodo, int& ante, int& nivel,
                  int& codigo, QString& nombre);

    std::unique_ptr<QClientDataSet> qryNiveles_;
    std::unique_ptr<QHash<int, TNiveles>> cache_;
};

} // namespace controls
