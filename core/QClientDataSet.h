// QClientDataSet (unit UQClientDataSet): the suite's client dataset. It applies each post and each
// delete to its server provider at once, keeps the line list SQL in step with the command text, and
// answers rejected records through its own reconcile handler (QuenorReconcileError), which asks the
// user with ReconcileErrorDialog.
//
// Rules of use:
// - Name it (setName: its name starts its apply errors), set the provider (the window's QDCOMConnection)
//   and ProviderName ("DtsP" + the name without "Qry"), then the statement through SQL or CommandText.
// - Order of a post: BeforePost -> local post -> AfterPost -> apply (AutoApply) -> reconcile handler for
//   each rejected record. Of a delete: BeforeDelete -> local delete -> apply -> AfterDelete.
// - An apply that throws (connection lost, provider missing) raises EDatabaseError "<Name>: <message>"
//   from Post or Delete; the local change stays in the change log and goes with the next apply.
// - After a rejected record is answered with anything but Cancel, the dataset is in Edit on that record
//   (for a rejected insert or modification) once the apply returns, so the user can correct and post.
// - Writing CommandText or SQL closes the dataset (SQL only when its text changes).
// - QMainTable is the table changes go to (also the delta's table).
#pragma once

#include "core/SqlLines.h"
#include "platform/data/ClientDataSet.h"

#include <QString>
#include <QStringList>

class QClientDataSet : public platform::ClientDataSet {
public:
    //! AutoApply on, the own reconcile handler installed, an empty SQL.
    QClientDataSet();
    ~QClientDataSet() override;

    //! Apply every post and delete at once (default true).
    bool AutoApply() const { return FAutoApply; }
    //! Sets AutoApply.
    void setAutoApply(bool value) { FAutoApply = value; }
    //! The main table changes are applied to ("NM_INCAP").
    const QString& QMainTable() const { return FQMainTable; }
    //! Sets QMainTable (and the table the delta goes to).
    void setQMainTable(const QString& value);
    //! Company setting of form resources (read by nothing in the module).
    int Company() const { return FCompany; }
    //! Sets Company.
    void setCompany(int value) { FCompany = value; }
    //! Criteria setting (read by nothing in the module).
    const QString& Criteria() const { return FCriteria; }
    //! Sets Criteria.
    void setCriteria(const QString& value) { FCriteria = value; }
    //! CriteriaCR setting (read by nothing in the module).
    const QString& CriteriaCR() const { return FCriteriaCR; }
    //! Sets CriteriaCR.
    void setCriteriaCR(const QString& value) { FCriteriaCR = value; }
    //! QUser setting (read by nothing in the module).
    const QString& QUser() const { return FQUser; }
    //! Sets QUser.
    void setQUser(const QString& value) { FQUser = value; }
    //! SortCriteria setting (read by nothing in the module).
    const QString& SortCriteria() const { return FSortCriteria; }
    //! Sets SortCriteria.
    void setSortCriteria(const QString& value) { FSortCriteria = value; }
    //! Whether the audit fields apply (read by nothing in the module).
    bool QAuditFields() const { return FQAuditFields; }
    //! Sets QAuditFields.
    void setQAuditFields(bool value) { FQAuditFields = value; }
    //! Debug setting (default false; read by nothing in the module).
    bool DebugMode() const { return FDebugMode; }
    //! Sets DebugMode.
    void setDebugMode(bool value) { FDebugMode = value; }

    //! The statement's lines; changing them sets CommandText (and closes the dataset).
    SqlLines& SQL() { return FSQL; }
    //! The statement's lines.
    const SqlLines& SQL() const { return FSQL; }
    //! Replaces the lines: nothing when the text is the same; otherwise closes, assigns and sets
    //! CommandText.
    void setSQL(const QStringList& lines);
    //! setSQL with the lines of text.
    void setSQLText(const QString& text);

    //! The inherited write, then closes the dataset and puts the text into SQL when it differs.
    void setCommandText(const QString& text) override;
    //! After the resource was read: a statement given only as CommandText goes into SQL.
    void Loaded() override;
    //! The inherited post, then the apply (AutoApply).
    void Post() override;
    //! The inherited apply, then Edit on the first rejected record not answered with Cancel.
    int ApplyUpdates(int maxErrors) override;
    //! The inherited delete (its local delete applies); a rejected record is edited once it is over.
    void Delete() override;

    //! The installed reconcile handler: Action := the user's answer in ReconcileErrorDialog; unless it is
    //! Cancel, the dataset goes back into Edit on that record after the apply.
    void QuenorReconcileError(platform::ClientDataSet& DataSet, platform::EReconcileError& E,
                              platform::UpdateKind UpdateKind, platform::TReconcileAction& Action);
    //! An alternative handler (used by no dataset): raises EDatabaseError with E's message.
    void VelmorReconcileError(platform::ClientDataSet& DataSet, platform::EReconcileError& E,
                              platform::UpdateKind UpdateKind, platform::TReconcileAction& Action);

protected:
    //! The inherited local delete, then the apply (before AfterDelete).
    void InternalDelete() override;

private:
    void AplicarCambios();
    void SQLChange();
    void editRejectedRecord();

    bool FAutoApply = true;
    QString FQMainTable;
    SqlLines FSQL;
    int FCompany = 0;
    QString FCriteria;
    QString FCriteriaCR;
    QString FQUser;
    QString FSortCriteria;
    bool FQAuditFields = false;
    bool FDebugMode = false;
    platform::TBookmark rejectedToEdit_ = 0; //!< record to edit once the running apply returns
    int applyDepth_ = 0;
    int deleteDepth_ = 0;
};
