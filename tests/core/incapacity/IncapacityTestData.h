// Shared helpers of the incapacity data module's server tests: a data module bound to a recording
// window on a logged-in connection, the demo company's record set opened, and a valid new incapacity.
//
// Rules of use: construct after the server is ready; open() opens QryNmIncap (company 1 unless the
// window says otherwise) and the diagnosis list; fillValid() writes a complete incapacity of the demo
// company's first employee into the record being inserted.
#pragma once

#include "core/AbrirConsultaParametros.h"
#include "core/incapacity/TDtmNmIncap.h"
#include "tests/core/incapacity/RecordingWindow.h"

#include <QDate>
#include <QDateTime>

namespace incapacitytest {

//! The demo company's first employee and contract.
inline double firstEmployee(int company = 1) {
    return company * 1000000.0 + 1000;
}
inline QString firstContract() {
    return QStringLiteral("C00001");
}

inline QDateTime at(int y, int m, int d) {
    return QDateTime(QDate(y, m, d), QTime(0, 0));
}

//! Opens the record set of the window's company ordered by number, and the diagnosis list.
inline void open(TDtmNmIncap& dtm) {
    const int company = dtm.currentCompany();
    // what the window's company change prepares before the record set opens
    dtm.gSmPaiEmpr = dtm.ConsultaPaisEmpresa();
    dtm.GenerarSQLConceptos(dtm.currentUser());
    dtm.QryNmIncap.setSQLText(
        QStringLiteral("select * from nm_incap where cod_empr = %1 order by rmt_inca").arg(company));
    dtm.QryNmIncap.Open();
    AbrirConsultaParametros(dtm.QrySoCodia, {company});
}

//! A complete general-illness incapacity (concept 1050, diagnosis J06 of group RES) in March 2026.
inline void fillValid(TDtmNmIncap& dtm, const QString& number = QStringLiteral("T-0001")) {
    auto f = [&](const char* name) -> platform::Field& {
        return dtm.QryNmIncap.FieldByName(QString::fromLatin1(name));
    };
    f("cod_empl").setAsFloat(firstEmployee(dtm.currentCompany()));
    f("nro_cont").setAsString(firstContract());
    f("cod_conc").setAsInteger(1050);
    f("tip_inca").setAsString(QStringLiteral("IGE"));
    f("num_reso").setAsString(number);
    f("fec_desd").setValue(at(2026, 3, 2));
    f("fec_hast").setValue(at(2026, 3, 6));
    f("num_dias").setAsFloat(5);
    f("num_diat").setAsFloat(5);
    f("bas_liqu").setAsFloat(1300000);
    f("val_inca").setAsFloat(144000);
    f("cod_enti").setAsInteger(10);
    f("COD_DIAR").setAsString(QStringLiteral("J06"));
    f("GRU_ENFE").setAsString(QStringLiteral("RES"));
}

} // namespace incapacitytest
