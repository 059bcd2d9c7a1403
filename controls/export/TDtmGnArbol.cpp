/*
 * Turns a tree node into its codes and names per level and copies them into an export row.
 * PGn_LlenarNiveles() looks in the cache first and calls PGn_CargarNiveles() on a miss, which
 * climbs from the node to its parents with one readNode() query each and stores the chain. All the
 * reads share a single client dataset, so each one replaces the previous result.
 */
#include "controls/export/TDtmGnArbol.h"

#include "controls/Messages.h"
#include "core/QClientDataSet.h"
#include "platform/data/DataSet.h"
#include "platform/data/Exceptions.h"
#include "platform/data/Field.h"

#include <QCoreApplication>

namespace controls {

namespace {

// Returns the node with its parent in RMT_ANTE, which is what lets the caller climb; the join to
// GN_NIVEL supplies the level's name.
const char* const kQryNiveles =
    "SELECT DISTINCT AN.RMT_ANIV, AN.RMT_ANTE, AN.NUM_NIVE, AN.COD_NIVE, AN.IDE_NIVE, NV.NOM_NIVE\n"
    "FROM GN_ANIVE AN, GN_NIVEL NV\n"
    "WHERE NV.COD_EMPR = AN.COD_EMPR AND NV.COD_ARBO = AN.COD_ARBO AND NV.IDE_ARBO = AN.IDE_ARBO\n"
    "AND NV.NUM_NIVE = AN.NUM_NIVE AND NV.COD_NIVE = AN.COD_NIVE AND NV.IDE_NIVE = AN.IDE_NIVE\n"
    "AND AN.COD_EMPR = :PSM_COD_EMPR\n"
    "AND AN.RMT_ANIV = :PIN_RMT_ANIV\n"
    "ORDER BY AN.NUM_NIVE, AN.COD_NIVE";

// Width of each level's code in the code text: levels 2, 4 and 5 take two digits, 3, 6 and 7 three.
constexpr int kCodeWidth[TNiveles::kLevels + 1] = {0, 0, 2, 3, 2, 2, 3, 3};

} // namespace

TDtmGnArbol::TDtmGnArbol() : qryNiveles_(std::make_unique<QClientDataSet>()) {
    qryNiveles_->setName(QStringLiteral("QryNiveles"));
    qryNiveles_->setProviderName(QStringLiteral("DtsPTemporal"));
    qryNiveles_->setCommandText(QString::fromLatin1(kQryNiveles));
    qryNiveles_->Params()
        .ParamByName(QStringLiteral("PSM_COD_EMPR"))
        .setDataType(platform::FieldType::SmallInt);
    qryNiveles_->Params()
        .ParamByName(QStringLiteral("PIN_RMT_ANIV"))
        .setDataType(platform::FieldType::Integer);
}

TDtmGnArbol::~TDtmGnArbol() = default;

// The pointer refers to an entry inside the hash, so don't hold it across a later
// PGn_CargarNiveles(), whose insert may move the entries.
const TNiveles* TDtmGnArbol::cached(int nodo) const {
    if (!cache_)
        return nullptr;
    const auto found = cache_->constFind(nodo);
    return found == cache_->constEnd() ? nullptr : &found.value();
}

// With ancho 3, relleno 0 and both lado and corte "D", 7 becomes 007 and 1234 becomes 123. Any
// lado or corte other than "D" selects the opposite side.
void TDtmGnArbol::RellenarTexto(int ancho, const QString& texto, QString& resultado, const QString& lado,
                                QChar relleno, const QString& corte) {
    if (texto.size() == ancho) {
        resultado = texto;
    } else if (texto.size() < ancho) {
        const QString fill(ancho - texto.size(), relleno);
        resultado = lado == QLatin1String("D") ? fill + texto : texto + fill;
    } else {
        resultado = corte == QLatin1String("D") ? texto.left(ancho) : texto.right(ancho);
    }
}

bool TDtmGnArbol::readNode(platform::IProvider* connection, const QString& empresa, int nodo, int& ante,
                           int& nivel, int& codigo, QString& nombre) {
    QClientDataSet& q = *qryNiveles_;
    // Closed first so that Open() runs the query again with the new parameters.
    q.Close();
    q.setProvider(connection);
    // toInt() yields 0 for text that isn't a number, so such a company code is queried as 0.
    q.Params().ParamByName(QStringLiteral("PSM_COD_EMPR")).setValue(empresa.toInt());
    q.Params().ParamByName(QStringLiteral("PIN_RMT_ANIV")).setValue(nodo);
    q.Open();
    // The output arguments keep their old values when the node isn't found.
    if (q.IsEmpty())
        return false;
    ante = q.FieldByName(QStringLiteral("RMT_ANTE")).AsInteger();
    nivel = q.FieldByName(QStringLiteral("NUM_NIVE")).AsInteger();
    codigo = q.FieldByName(QStringLiteral("COD_NIVE")).AsInteger();
    nombre = q.FieldByName(QStringLiteral("NOM_NIVE")).AsString().trimmed();
    // The level later indexes the chain's arrays, so it is checked before any caller uses it. The
    // exception leaves PGn_CargarNiveles() before its insert, so nothing is cached.
    if (nivel < 1 || nivel > TNiveles::kLevels)
        throw platform::EDatabaseError(msg::nivelFueraDeRango(nodo, nivel));
    return true;
}

void TDtmGnArbol::PGn_CargarNiveles(platform::IProvider* connection, const QString& empresa, int nodo) {
    if (!cache_)
        cache_ = std::make_unique<QHash<int, TNiveles>>();
    if (cache_->contains(nodo))
        return;
    // This module has no organisation-tree control: the server alone resolves the chain.
    TNiveles chain;
    int ante = 0, nivel = 0, codigo = 0;
    QString nombre;
    if (!readNode(connection, empresa, nodo, ante, nivel, codigo, nombre))
        return;
    chain.RMT_ANIV = nodo;
    chain.NUM_NIVE = qint16(nivel);
    // Walk up the parents: each one must stand exactly one level higher, or the chain stops there.
    for (int n = nivel; n >= 1; --n) {
        chain.RMT_ANTE[std::size_t(n)] = ante;
        chain.COD_NIVE[std::size_t(n)] = codigo;
        chain.NOM_NIVE[std::size_t(n)] = nombre;
        // Lets the window repaint between server calls while holding back the user's clicks and
        // keys.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (n == 1)
            break;
        int parentLevel = 0;
        // ante goes in by value as the node to read and by reference to receive that node's own
        // parent, which moves the walk up one step. From a level 3 node, the parent must report
        // level 2; if it reports 1, the walk ends with only level 3 filled.
        if (!readNode(connection, empresa, ante, ante, parentLevel, codigo, nombre) || parentLevel != n - 1)
            break;
    }
    // A chain cut short is cached as well, so its missing levels aren't asked for again.
    cache_->insert(nodo, chain);
}

void TDtmGnArbol::PGn_LlenarNiveles(platform::IProvider* connection, platform::DataSet& DataSet, int nodo,
                                    const QString& empresa) {
    platform::Field* first = DataSet.FindField(QStringLiteral("DtfNmbNiv1"));
    // A name already present marks the row as filled, so repeated calls cost no lookup.
    if (first != nullptr && !first->IsNull())
        return;
    // Names are emptied before the lookup, so an unknown node doesn't leave old ones behind.
    for (int n = 1; n <= TNiveles::kLevels; ++n) {
        if (platform::Field* name = DataSet.FindField(QStringLiteral("DtfNmbNiv%1").arg(n)))
            name->setAsString(QString());
    }
    const TNiveles* chain = cached(nodo);
    if (chain == nullptr) {
        PGn_CargarNiveles(connection, empresa, nodo);
        chain = cached(nodo);
    }
    if (chain == nullptr)
        return;
    QString codes;
    for (int n = 1; n <= TNiveles::kLevels; ++n) {
        const std::size_t i = std::size_t(n);
        platform::Field* name = DataSet.FindField(QStringLiteral("DtfNmbNiv%1").arg(n));
        platform::Field* code = DataSet.FindField(QStringLiteral("COD_NIV%1").arg(n));
        if (name != nullptr) {
            // The name is shown only if the row's own code for that level matches the chain; a
            // missing, null or different code gives an empty name.
            const bool same = code != nullptr && !code->IsNull() && code->AsInteger() == chain->COD_NIVE[i];
            name->setAsString(same ? chain->NOM_NIVE[i].trimmed() : QString());
        }
        if (n >= 2) {
            QString piece;
            // Fixed widths let the joined text be split again by position. Codes 1, 25, 3, 4, 10
            // and 6 for levels 2 to 7 give 01, 025, 03, 04, 010 and 006, joined as
            // 010250304010006. A code too long for its width keeps its first digits.
            RellenarTexto(kCodeWidth[n], QString::number(chain->COD_NIVE[i]), piece, QStringLiteral("D"),
                          u'0', QStringLiteral("D"));
            codes += piece;
        }
    }
    if (platform::Field* all = DataSet.FindField(QStringLiteral("DtfCodNiveles")))
        all->setAsString(codes);
}

} // namespace controls
