// An in-test IProvider: serves one packet, records every call and the deltas it is sent, and can be
// told to reject records, to assign values, or to fail as a broken transport would.
#pragma once

#include "platform/data/DataPacket.h"
#include "platform/data/Exceptions.h"

#include <functional>

namespace platform::testing {

class FakeProvider : public IProvider {
public:
    DataPacket packet;
    int getCalls = 0;
    ParamList lastParams;
    QString lastCommandText;
    QVector<Delta> deltas;
    bool failTransport = false;
    //! Answers an apply (default: everything applied).
    std::function<ApplyResult(const Delta&, int maxErrors)> onApply;

    DataPacket getRecords(const QString&, const QString& commandText, const ParamList& params) override {
        ++getCalls;
        lastParams = params;
        lastCommandText = commandText;
        return packet;
    }

    ApplyResult applyUpdates(const QString&, const QString&, const Delta& delta, int maxErrors) override {
        deltas.append(delta);
        if (failTransport)
            throw EDatabaseError(QStringLiteral("Conexión perdida con el servidor"));
        if (onApply)
            return onApply(delta, maxErrors);
        return {};
    }
};

//! A packet of the employee shape used across the tests: cod_empr, cod_empl (key), nom_empl, sal_basi,
//! fec_ingr.
inline DataPacket employeePacket() {
    DataPacket p;
    FieldDef empr{QStringLiteral("cod_empr"), FieldType::SmallInt,       0, true, false,
                  pfDefault | pfInKey,        QStringLiteral("BI_EMPLE")};
    FieldDef empl{QStringLiteral("cod_empl"), FieldType::Float,          0, true, false,
                  pfDefault | pfInKey,        QStringLiteral("BI_EMPLE")};
    FieldDef nom{QStringLiteral("nom_empl"), FieldType::String, 30, false, false, pfInUpdate,
                 QStringLiteral("BI_EMPLE")};
    FieldDef sal{QStringLiteral("sal_basi"), FieldType::Float, 0, false, false, pfInUpdate,
                 QStringLiteral("BI_EMPLE")};
    FieldDef fec{QStringLiteral("fec_ingr"), FieldType::DateTime, 0, false, false, pfInUpdate,
                 QStringLiteral("BI_EMPLE")};
    p.fields = {empr, empl, nom, sal, fec};
    p.keyFields = {QStringLiteral("cod_empr"), QStringLiteral("cod_empl")};
    auto row = [](int empr, double empl, const char* name, double sal, QDate ingr) {
        return QVector<QVariant>{empr, empl, QString::fromUtf8(name), sal, QVariant(ingr.startOfDay())};
    };
    p.rows = {
        row(1, 100, "ANA", 1000.0, QDate(2020, 1, 15)),      row(1, 200, "BETO", 2000.0, QDate(2019, 5, 1)),
        row(0, 300, "CARLA", 3000.0, QDate(2018, 3, 10)),    row(2, 400, "DIANA", 4000.0, QDate(2021, 7, 20)),
        row(1, 500, "ana maria", 5000.0, QDate(2022, 2, 2)),
    };
    return p;
}

} // namespace platform::testing
