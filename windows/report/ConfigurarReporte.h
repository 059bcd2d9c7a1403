// ConfigurarReporte (unit UREPORQ2): sets up a master report form for one print (header queries on
// the server, footer texts, audit columns) and previews or prints it.
//
// Rules of use: call it for every print (it re-reads the company header each time). RemoteServer is
// the window's connection (DCOMCnction); DataSet the record set the listing prints. Errors of the
// header queries and of the report engine leave as exceptions (the window's handler shows them) and
// nothing is shown. The company printed is the module application's tag, or the default company
// (EMP_DEFA 'S') when the tag is 0.
#pragma once

#include <QString>

class TRptReporteMaestro;

namespace platform {
class DataSet;
class IProvider;
} // namespace platform

//! Sets up Reporte and, by Modo, previews it ("P"), prints it ("R", "B") or does nothing more.
void ConfigurarReporte(platform::IProvider* RemoteServer, TRptReporteMaestro& Reporte,
                       platform::DataSet* DataSet, const QString& Usuario, const QString& Programa,
                       bool Auditoria, const QString& Modo);
