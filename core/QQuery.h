// QQuery (unit UQQuery): the suite's direct-database query with its published settings (main table,
// company, criteria, and the settings of the suite's statement log).
//
// Rules of use: the module never opens the database directly (every dataset goes through the
// application server), so a QQuery is a plain dataset that only stores its settings; nothing in the
// module reads them. Constructor and destructor are the inherited ones.
#pragma once

#include "platform/data/DataSet.h"

#include <QString>

class QQuery : public platform::DataSet {
public:
    //! The main table ("NM_INCAP").
    const QString& QMainTable() const { return FQMainTable; }
    void setQMainTable(const QString& value) { FQMainTable = value; } //!< Sets QMainTable.
    //! The company setting.
    int Company() const { return FCompany; }
    void setCompany(int value) { FCompany = value; } //!< Sets Company.
    //! The criteria setting.
    const QString& Criteria() const { return FCriteria; }
    void setCriteria(const QString& value) { FCriteria = value; } //!< Sets Criteria.
    //! The sort setting.
    const QString& SortCriteria() const { return FSortCriteria; }
    void setSortCriteria(const QString& value) { FSortCriteria = value; } //!< Sets SortCriteria.
    //! The debug setting (default false).
    bool DebugMode() const { return FDebugMode; }
    void setDebugMode(bool value) { FDebugMode = value; } //!< Sets DebugMode.
    //! The program name of the statement log.
    const QString& QProgramName() const { return FProgramName; }
    void setQProgramName(const QString& value) { FProgramName = value; } //!< Sets QProgramName.
    //! The user of the statement log.
    const QString& QUser() const { return FUser; }
    void setQUser(const QString& value) { FUser = value; } //!< Sets QUser.
    //! The statement as first designed.
    const QString& OriginalSQL() const { return FOriginalSQL; }
    void setOriginalSQL(const QString& value) { FOriginalSQL = value; } //!< Sets OriginalSQL.
    //! The client's IP address of the statement log.
    const QString& QIPcliente() const { return FIPcliente; }
    void setQIPcliente(const QString& value) { FIPcliente = value; } //!< Sets QIPcliente.
    //! The client's computer name of the statement log.
    const QString& QMaquinaCliente() const { return FMaquinaCliente; }
    void setQMaquinaCliente(const QString& value) { FMaquinaCliente = value; } //!< Sets QMaquinaCliente.
    //! Whether statements are logged.
    bool QLogSQL() const { return FLogSQL; }
    void setQLogSQL(bool value) { FLogSQL = value; } //!< Sets QLogSQL.
    //! The statement log's user filter.
    const QString& QFiltrarUsuarioLog() const { return FFiltrarUsuarioLog; }
    void setQFiltrarUsuarioLog(const QString& value) { FFiltrarUsuarioLog = value; } //!< Sets it.
    //! The statement log's program filter.
    const QString& QFiltrarProgramaLog() const { return FFiltrarProgramaLog; }
    void setQFiltrarProgramaLog(const QString& value) { FFiltrarProgramaLog = value; } //!< Sets it.
    //! The statement log's time setting.
    const QString& QTiempoLog() const { return FTiempoLog; }
    void setQTiempoLog(const QString& value) { FTiempoLog = value; } //!< Sets QTiempoLog.
    //! The statement log's host.
    const QString& QHostNameLog() const { return FHostNameLog; }
    void setQHostNameLog(const QString& value) { FHostNameLog = value; } //!< Sets QHostNameLog.
    //! The statement log's database.
    const QString& QDataBaseLog() const { return FDataBaseLog; }
    void setQDataBaseLog(const QString& value) { FDataBaseLog = value; } //!< Sets QDataBaseLog.
    //! The statement log's database user.
    const QString& QUserDataBaseLog() const { return FUserDataBaseLog; }
    void setQUserDataBaseLog(const QString& value) { FUserDataBaseLog = value; } //!< Sets it.
    //! The statement log's database password: a secret, never logged or shown.
    const QString& QPasswordDataBaseLog() const { return FPasswordDataBaseLog; }
    void setQPasswordDataBaseLog(const QString& value) { FPasswordDataBaseLog = value; } //!< Sets it.

private:
    QString FQMainTable;
    int FCompany = 0;
    QString FCriteria;
    QString FSortCriteria;
    bool FDebugMode = false;
    QString FProgramName;
    QString FUser;
    QString FOriginalSQL;
    QString FIPcliente;
    QString FMaquinaCliente;
    bool FLogSQL = false;
    QString FFiltrarUsuarioLog;
    QString FFiltrarProgramaLog;
    QString FTiempoLog;
    QString FHostNameLog;
    QString FDataBaseLog;
    QString FUserDataBaseLog;
    QString FPasswordDataBaseLog;
};
