// The suite's client dataset against a provider in memory: SQL and command text in step, the apply at
// once after AfterPost and before AfterDelete, AutoApply off, a failed apply that keeps the change, and
// rejected records answered through the reconcile dialog.
#include "core/QClientDataSet.h"
#include "core/ReconcileErrorDialog.h"
#include "platform/data/Exceptions.h"
#include "platform/remote/Protocol.h"
#include "platform/ui/ScriptedDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using platform::FieldType;

// A provider that keeps its rows in memory and records every apply it is sent.
class MemoryProvider : public platform::IProvider {
public:
    // The rows have the keys (1, 10) and (1, 11). The tests count on opening at 10, on 11 being
    // the last, and on one record being left after a delete.
    MemoryProvider() {
        packet.fields = {
            {QStringLiteral("cod_empr"), FieldType::Integer, 0, true, false,
             platform::pfDefault | platform::pfInKey, QStringLiteral("NM_INCAP")},
            {QStringLiteral("rmt_inca"), FieldType::Integer, 0, true, false,
             platform::pfDefault | platform::pfInKey, QStringLiteral("NM_INCAP")},
            {QStringLiteral("nom_inca"), FieldType::String, 40, false, false, platform::pfDefault,
             QStringLiteral("NM_INCAP")},
        };
        packet.keyFields = {QStringLiteral("cod_empr"), QStringLiteral("rmt_inca")};
        packet.rows = {{1, 10, QStringLiteral("uno")}, {1, 11, QStringLiteral("dos")}};
    }

    // Ignores the statement and the parameters, so any SQL opens on the same rows. Applied changes
    // are not written into the packet either.
    platform::DataPacket getRecords(const QString&, const QString&, const platform::ParamList&) override {
        return packet;
    }

    platform::ApplyResult applyUpdates(const QString& provider, const QString&, const platform::Delta& delta,
                                       int maxErrors) override {
        // The attempt is logged before the failure check, so a failed apply appears in events but
        // not in applied.
        if (events)
            events->push_back(QStringLiteral("apply"));
        if (failWith) {
            // The text is taken and cleared before the throw, so one setting fails exactly one
            // apply and the next goes through.
            const QString message = *failWith;
            failWith.reset();
            throw platform::EOleError(message);
        }
        providers.push_back(provider);
        maxErrorsSeen.push_back(maxErrors);
        applied.push_back(delta);
        // Without an answer function the result is a default ApplyResult, which has no errors, so
        // the dataset drops the changes from its log.
        return answer ? answer(delta) : platform::ApplyResult{};
    }

    platform::DataPacket packet;
    std::vector<platform::Delta> applied;
    std::vector<QString> providers;
    std::vector<int> maxErrorsSeen;
    std::optional<QString> failWith;
    // Once set, it decides about every later apply until a test puts nullptr back.
    std::function<platform::ApplyResult(const platform::Delta&)> answer;
    // Not owned; stays null until recordEvents() points it at the fixture's list.
    std::vector<QString>* events = nullptr;
};

class ClientDataSetFixture : public ::testing::Test {
protected:
    // Leaves the dataset closed with AutoApply at its default, so a test can still change settings
    // before Open().
    void SetUp() override {
        ds.setName(QStringLiteral("QryNmIncap"));
        ds.setProviderName(QStringLiteral("DtsPNmIncap"));
        ds.setProvider(&provider);
        ds.setQMainTable(QStringLiteral("NM_INCAP"));
        ds.setSQLText(QStringLiteral("SELECT * FROM NM_INCAP"));
    }

    // Records the dataset's events and the provider's applies into one sequence.
    void recordEvents() {
        // Tests call this after Open(), and in one case after a first failed post, so the list
        // holds only what follows.
        provider.events = &events;
        ds.BeforePost = [this](platform::DataSet&) { events.push_back(QStringLiteral("BeforePost")); };
        ds.AfterPost = [this](platform::DataSet&) { events.push_back(QStringLiteral("AfterPost")); };
        ds.BeforeDelete = [this](platform::DataSet&) { events.push_back(QStringLiteral("BeforeDelete")); };
        ds.AfterDelete = [this](platform::DataSet&) { events.push_back(QStringLiteral("AfterDelete")); };
    }

    // Changes the current record. An exception from the apply leaves through Post(), after the
    // local change has been made.
    void editName(const QString& name) {
        ds.Edit();
        ds.FieldByName(QStringLiteral("nom_inca")).setValue(name);
        ds.Post();
    }

    // Declared before ds and so destroyed after it, because ds was given its address.
    MemoryProvider provider;
    QClientDataSet ds;
    std::vector<QString> events;
};

// The marker text makes a missing exception visible when the strings are compared.
QString messageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const platform::Exception& e) {
        return e.message();
    }
    return QStringLiteral("<no exception>");
}

} // namespace

// --- SQL and command text ------------------------------------------------------------------------------

TEST(QClientDataSetStatement, StartsWithAutoApplyAndItsOwnReconcileHandler) {
    QClientDataSet ds;
    EXPECT_TRUE(ds.AutoApply());
    EXPECT_FALSE(ds.DebugMode());
    // A reconcile handler is present from the start, so rejected records are handled even when the
    // owner sets none.
    EXPECT_TRUE(bool(ds.OnReconcileError));
    EXPECT_TRUE(ds.SQL().Text().isEmpty());
}

TEST(SqlLinesNotification, HeldChangesNotifyOnceAfterTheOutermostRelease) {
    SqlLines lines;
    int notified = 0;
    lines.OnChange = [&] { ++notified; };
    lines.Add(QStringLiteral("SELECT *"));
    EXPECT_EQ(notified, 1);
    lines.BeginUpdate();
    lines.BeginUpdate();
    // Two changes are made with two holds open. The inner release leaves the count at 1; the outer
    // one raises it to 2, once for both changes.
    lines.Add(QStringLiteral("FROM NM_INCAP"));
    lines.setStrings(0, QStringLiteral("SELECT cod_empr"));
    lines.EndUpdate();
    EXPECT_EQ(notified, 1);
    lines.EndUpdate();
    EXPECT_EQ(notified, 2);
    lines.BeginUpdate();
    lines.EndUpdate();
    EXPECT_EQ(notified, 2) << "nothing changed while held";
    EXPECT_EQ(lines.Text(), QStringLiteral("SELECT cod_empr\nFROM NM_INCAP"));
    // The added text contains a line break and is split there, so the two lines become 2 + 2 = 4.
    lines.Add(QStringLiteral("WHERE a = 1\r\nAND b = 2"));
    EXPECT_EQ(lines.Count(), 4);
}

TEST(QClientDataSetStatement, SqlLinesSetTheCommandText) {
    QClientDataSet ds;
    ds.SQL().Add(QStringLiteral("SELECT *"));
    ds.SQL().Add(QStringLiteral("FROM NM_INCAP"));
    EXPECT_EQ(ds.CommandText(), QStringLiteral("SELECT *\nFROM NM_INCAP"));
    // Replaces the whole list, so nothing of the first statement may remain in the command text.
    ds.setSQL({QStringLiteral("SELECT cod_empr"), QStringLiteral("FROM GN_EMPRE")});
    EXPECT_EQ(ds.CommandText(), QStringLiteral("SELECT cod_empr\nFROM GN_EMPRE"));
}

TEST(QClientDataSetStatement, CommandTextGoesIntoSqlLines) {
    QClientDataSet ds;
    struct Case {
        QString commandText;
        QStringList lines;
    };
    // The second case ends with a line break and must still give two lines, not three, with no
    // carriage return left in them. Empty text gives no lines.
    const Case cases[] = {
        {QStringLiteral("SELECT * FROM NM_INCAP"), {QStringLiteral("SELECT * FROM NM_INCAP")}},
        {QStringLiteral("SELECT *\r\nFROM NM_INCAP\r\n"),
         {QStringLiteral("SELECT *"), QStringLiteral("FROM NM_INCAP")}},
        {QStringLiteral("SELECT *\nWHERE cod_empr = :P"),
         {QStringLiteral("SELECT *"), QStringLiteral("WHERE cod_empr = :P")}},
        {QString(), {}},
    };
    // One dataset goes through all the cases, so each assignment must also remove the lines of the
    // case before it.
    for (const Case& c : cases) {
        ds.setCommandText(c.commandText);
        EXPECT_EQ(ds.SQL().lines(), c.lines) << c.commandText.toStdString();
        // The command text is read back in the form the lines give it: the text with \r\n and a
        // final break comes back joined by \n alone.
        EXPECT_EQ(ds.CommandText(), ds.SQL().Text()) << "both hold the same text afterwards";
    }
}

TEST(QClientDataSetStatement, ParametersFollowTheSqlLines) {
    QClientDataSet ds;
    ds.setSQLText(QStringLiteral("SELECT * FROM NM_INCAP\nWHERE cod_empr = :PSM_COD_EMPR"));
    // The parameter is found by the colon in the statement, and its name does not include the
    // colon.
    ASSERT_EQ(ds.Params().Count(), 1);
    EXPECT_EQ(ds.Params()[0].Name(), QStringLiteral("PSM_COD_EMPR"));
}

TEST_F(ClientDataSetFixture, SettingSqlToTheTextItHoldsDoesNotClose) {
    ds.Open();
    // Both setters compare with the text already held; closing here would lose the fetched rows
    // and the position for nothing.
    ds.setSQL({QStringLiteral("SELECT * FROM NM_INCAP")});
    EXPECT_TRUE(ds.Active());
    ds.setSQLText(QStringLiteral("SELECT * FROM NM_INCAP"));
    EXPECT_TRUE(ds.Active());
}

TEST_F(ClientDataSetFixture, SettingOtherSqlCloses) {
    ds.Open();
    ds.setSQLText(QStringLiteral("SELECT * FROM NM_INCAP WHERE 1 = 0"));
    // The fetched rows belong to the old statement, so they must not stay open under the new one.
    EXPECT_FALSE(ds.Active());
    EXPECT_EQ(ds.CommandText(), QStringLiteral("SELECT * FROM NM_INCAP WHERE 1 = 0"));
}

TEST_F(ClientDataSetFixture, SettingCommandTextClosesAndUpdatesSql) {
    ds.Open();
    ds.setCommandText(QStringLiteral("SELECT cod_empr FROM NM_INCAP"));
    EXPECT_FALSE(ds.Active());
    EXPECT_EQ(ds.SQL().Text(), QStringLiteral("SELECT cod_empr FROM NM_INCAP"));
}

TEST(QClientDataSetStatement, ResourceWithOnlyCommandTextEndsWithItInSql) {
    QClientDataSet fromCommandText;
    // The qualified call goes straight to the base class, so the SQL lines are not updated.
    // Loaded() is what brings the two together afterwards.
    fromCommandText.platform::ClientDataSet::setCommandText(QStringLiteral("SELECT * FROM GN_EMPRE"));
    ASSERT_TRUE(fromCommandText.SQL().Text().isEmpty()) << "the resource wrote only the inherited text";
    fromCommandText.Loaded();
    EXPECT_EQ(fromCommandText.SQL().Text(), QStringLiteral("SELECT * FROM GN_EMPRE"));

    QClientDataSet fromSql;
    // The opposite direction: with the lines filled, Loaded() must keep them and leave the command
    // text equal to them.
    fromSql.SQL().setText(QStringLiteral("SELECT * FROM GN_EMPRE"));
    fromSql.Loaded();
    EXPECT_EQ(fromSql.CommandText(), QStringLiteral("SELECT * FROM GN_EMPRE"));
}

// --- apply at once -------------------------------------------------------------------------------------

TEST_F(ClientDataSetFixture, PostAppliesAfterAfterPost) {
    ds.Open();
    recordEvents();
    editName(QStringLiteral("cambiado"));
    // An AfterPost handler runs while the change is still only local, so it cannot count on the
    // server having it.
    EXPECT_EQ(events, (std::vector<QString>{QStringLiteral("BeforePost"), QStringLiteral("AfterPost"),
                                            QStringLiteral("apply")}));
    ASSERT_EQ(provider.applied.size(), 1u);
    EXPECT_EQ(provider.providers.front(), QStringLiteral("DtsPNmIncap"));
    EXPECT_EQ(provider.maxErrorsSeen.front(), -1) << "no error limit";
    EXPECT_EQ(provider.applied.front().tableName, QStringLiteral("NM_INCAP"));
    EXPECT_EQ(ds.ChangeCount(), 0);
}

TEST_F(ClientDataSetFixture, DeleteAppliesBeforeAfterDelete) {
    ds.Open();
    recordEvents();
    ds.Delete();
    // The order differs from a post: when an AfterDelete handler runs, the apply has already
    // returned.
    EXPECT_EQ(events, (std::vector<QString>{QStringLiteral("BeforeDelete"), QStringLiteral("apply"),
                                            QStringLiteral("AfterDelete")}));
    ASSERT_EQ(provider.applied.size(), 1u);
    ASSERT_EQ(provider.applied.front().records.size(), 1);
    EXPECT_EQ(provider.applied.front().records.front().kind, platform::UpdateKind::Delete);
    EXPECT_EQ(ds.RecordCount(), 1);
}

TEST_F(ClientDataSetFixture, InsertIsAppliedAtItsPost) {
    ds.Open();
    ds.Append();
    ds.FieldByName(QStringLiteral("cod_empr")).setValue(1);
    ds.FieldByName(QStringLiteral("rmt_inca")).setValue(12);
    ds.FieldByName(QStringLiteral("nom_inca")).setValue(QStringLiteral("tres"));
    ds.Post();
    // One apply in all shows that neither Append() nor setting the fields sent anything; only
    // Post() did.
    ASSERT_EQ(provider.applied.size(), 1u);
    EXPECT_EQ(provider.applied.front().records.front().kind, platform::UpdateKind::Insert);
    EXPECT_EQ(ds.ChangeCount(), 0);
}

TEST_F(ClientDataSetFixture, WithoutAutoApplyChangesStayInTheLogUntilApplied) {
    ds.setAutoApply(false);
    ds.Open();
    editName(QStringLiteral("cambiado"));
    // Moves to the second row, so that the edit and the delete concern different records and count
    // as two changes.
    ds.Last();
    ds.Delete();
    EXPECT_TRUE(provider.applied.empty());
    EXPECT_EQ(ds.ChangeCount(), 2);
    EXPECT_EQ(ds.ApplyUpdates(-1), 0);
    // Both changes travel in one delta, not in one apply for each.
    ASSERT_EQ(provider.applied.size(), 1u);
    EXPECT_EQ(provider.applied.front().records.size(), 2);
    EXPECT_EQ(ds.ChangeCount(), 0);
}

TEST_F(ClientDataSetFixture, FailedApplyNamesTheDatasetAndKeepsTheChangeForTheNextApply) {
    ds.Open();
    provider.failWith = QStringLiteral("Se perdió la conexión con el servidor de aplicaciones");
    // The dataset puts its name and a colon before the provider's text, so a user can tell which
    // dataset failed.
    EXPECT_EQ(messageOf([&] { editName(QStringLiteral("primero")); }),
              QStringLiteral("QryNmIncap: Se perdió la conexión con el servidor de aplicaciones"));
    EXPECT_EQ(ds.State(), platform::dsBrowse) << "the local post happened";
    EXPECT_EQ(ds.FieldByName(QStringLiteral("nom_inca")).AsString(), QStringLiteral("primero"));
    EXPECT_EQ(ds.ChangeCount(), 1);

    // Moves off the record with the waiting change, so the next delta holds two records and not
    // two edits of the same one.
    ds.Next();
    editName(QStringLiteral("segundo"));
    // The size is 1 because the provider does not record the attempt that failed.
    ASSERT_EQ(provider.applied.size(), 1u);
    EXPECT_EQ(provider.applied.front().records.size(), 2) << "the kept change goes with the next apply";
    EXPECT_EQ(ds.ChangeCount(), 0);
}

TEST_F(ClientDataSetFixture, FailedDeleteApplySkipsAfterDeleteAndKeepsTheDelete) {
    ds.Open();
    recordEvents();
    provider.failWith = QStringLiteral("Proveedor desconocido");
    EXPECT_EQ(messageOf([&] { ds.Delete(); }), QStringLiteral("QryNmIncap: Proveedor desconocido"));
    // The apply entry is the failed attempt, logged before the throw. The exception leaves
    // Delete() before AfterDelete can run.
    EXPECT_EQ(events, (std::vector<QString>{QStringLiteral("BeforeDelete"), QStringLiteral("apply")}));
    // The record is already gone locally although the provider did not accept the delete; the log
    // entry is what allows it to be sent again.
    EXPECT_EQ(ds.RecordCount(), 1);
    EXPECT_EQ(ds.ChangeCount(), 1);
    // The failure was used up by the first attempt, so this one sends the kept delete.
    EXPECT_EQ(ds.ApplyUpdates(-1), 0);
    EXPECT_EQ(ds.ChangeCount(), 0);
}

// --- reconcile -----------------------------------------------------------------------------------------

namespace {

const QString kRejected = QStringLiteral("Otro usuario cambió el registro");

// Answers a delta by rejecting its record at index 0 and reporting no error for the others.
// errorCount is set to match the single entry in errors.
platform::ApplyResult rejectFirst(const platform::Delta& delta) {
    platform::ApplyResult result;
    result.errorCount = 1;
    platform::ApplyError error;
    error.recordIndex = 0;
    error.code = QString::fromLatin1(platform::protocol::code::kRecordChanged);
    error.message = kRejected;
    // An inserted record has no server version to send back. The values given for the other kinds
    // have key (1, 10), so the tests arrange for that record to be first in the delta.
    if (delta.records.front().kind != platform::UpdateKind::Insert)
        error.currentValues = {1, 10, QStringLiteral("del servidor")};
    result.errors.push_back(error);
    return result;
}

} // namespace

// One answer of the reconcile dialog with the dataset state and the number of logged changes it
// must lead to.
struct ReconcileCase {
    platform::TReconcileAction action;
    platform::TDataSetState stateAfter;
    qint64 changesAfter;
};

// The parameter interface is added separately because the shared fixture is a plain test class
// without parameters.
class ReconcileAnswers : public ClientDataSetFixture, public ::testing::WithParamInterface<ReconcileCase> {};

TEST_P(ReconcileAnswers, EveryAnswerButCancelLeavesTheRecordInEdit) {
    const ReconcileCase c = GetParam();
    ds.Open();
    provider.answer = rejectFirst;
    platform::ScriptedDialogs dialogs([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    // Has to be scripted before editName(), since the dialog is asked for inside its Post().
    dialogs.expectMessageContaining(kRejected, ReconcileErrorDialog::answerFor(c.action));
    editName(QStringLiteral("local"));
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(ds.State(), c.stateAfter);
    EXPECT_EQ(ds.ChangeCount(), c.changesAfter);
    if (c.stateAfter == platform::dsEdit) {
        EXPECT_EQ(ds.FieldByName(QStringLiteral("rmt_inca")).AsInteger(), 10) << "on the rejected record";
    }
}

// Skip, abort, merge and correct keep the change and leave the record in edit. Cancel drops the
// change and ends in browse. Refresh also empties the log, but the record stays in edit.
INSTANTIATE_TEST_SUITE_P(SixAnswers, ReconcileAnswers,
                         ::testing::Values(ReconcileCase{platform::raSkip, platform::dsEdit, 1},
                                           ReconcileCase{platform::raAbort, platform::dsEdit, 1},
                                           ReconcileCase{platform::raMerge, platform::dsEdit, 1},
                                           ReconcileCase{platform::raCorrect, platform::dsEdit, 1},
                                           ReconcileCase{platform::raCancel, platform::dsBrowse, 0},
                                           ReconcileCase{platform::raRefresh, platform::dsEdit, 0}));

TEST_F(ClientDataSetFixture, CorrectedRecordIsAppliedAtTheNextPost) {
    ds.Open();
    provider.answer = rejectFirst;
    platform::ScriptedDialogs dialogs([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    dialogs.expectMessageContaining(kRejected, ReconcileErrorDialog::answerFor(platform::raCorrect));
    editName(QStringLiteral("local"));
    ASSERT_EQ(ds.State(), platform::dsEdit);

    // From here on the provider accepts, so the next post can succeed.
    provider.answer = nullptr;
    ds.FieldByName(QStringLiteral("nom_inca")).setValue(QStringLiteral("corregido"));
    ds.Post();
    EXPECT_EQ(ds.State(), platform::dsBrowse);
    EXPECT_EQ(ds.ChangeCount(), 0);
    ASSERT_EQ(provider.applied.size(), 2u);
    // Index 2 is nom_inca, the third field of the packet. The second apply must carry the
    // corrected text and not the rejected one.
    EXPECT_EQ(provider.applied.back().records.front().newValues.value(2),
              QVariant(QStringLiteral("corregido")));
}

TEST_F(ClientDataSetFixture, CancelAnswerPutsBackTheOriginalValues) {
    ds.Open();
    provider.answer = rejectFirst;
    platform::ScriptedDialogs dialogs([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    dialogs.expectMessageContaining(kRejected, ReconcileErrorDialog::answerFor(platform::raCancel));
    editName(QStringLiteral("local"));
    // The expected text is the one loaded at Open(), not the server's current text that came with
    // the rejection.
    EXPECT_EQ(ds.FieldByName(QStringLiteral("nom_inca")).AsString(), QStringLiteral("uno"));
}

TEST_F(ClientDataSetFixture, RejectedDeleteIsNotEdited) {
    ds.Open();
    provider.answer = rejectFirst;
    platform::ScriptedDialogs dialogs([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    dialogs.expectMessageContaining(kRejected, ReconcileErrorDialog::answerFor(platform::raSkip));
    ds.Delete();
    // The same skip answer leaves a rejected modification in edit; for a delete there is no record
    // left to edit, so the dataset stays in browse.
    EXPECT_EQ(ds.State(), platform::dsBrowse);
    EXPECT_EQ(ds.ChangeCount(), 1) << "the skipped delete stays in the log";
}

TEST_F(ClientDataSetFixture, ModificationRejectedAtADeletesApplyIsEditedAfterTheDelete) {
    ds.Open();
    provider.failWith = QStringLiteral("Se perdió la conexión");
    // The provider throws EOleError, and the caller must be able to catch the failure as
    // EDatabaseError. The change to record 10 stays in the log.
    EXPECT_THROW(editName(QStringLiteral("pendiente")), platform::EDatabaseError);
    provider.answer = rejectFirst;
    recordEvents();
    platform::ScriptedDialogs dialogs([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    dialogs.expectMessageContaining(kRejected, ReconcileErrorDialog::answerFor(platform::raCorrect));
    ds.Last();
    // The delta now holds the waiting change to record 10 and the delete of record 11. rejectFirst
    // refuses the first of them, the modification, while the delete goes through.
    ds.Delete();
    EXPECT_EQ(events, (std::vector<QString>{QStringLiteral("BeforeDelete"), QStringLiteral("apply"),
                                            QStringLiteral("AfterDelete")}));
    // The delete completes, with its AfterDelete, before the dataset moves to the rejected record
    // 10 and opens it for editing; otherwise the handler would run in the middle of an edit.
    EXPECT_EQ(ds.State(), platform::dsEdit);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("rmt_inca")).AsInteger(), 10);
    EXPECT_EQ(ds.RecordCount(), 1);
}

TEST(ReconcileDialog, SixAnswersMapToSixDistinctButtons) {
    const platform::TReconcileAction actions[] = {platform::raSkip,   platform::raAbort,
                                                  platform::raMerge,  platform::raCorrect,
                                                  platform::raCancel, platform::raRefresh};
    QClientDataSet ds;
    const platform::EReconcileError error(kRejected);
    const platform::DialogRequest request =
        ReconcileErrorDialog::request(ds, error, platform::UpdateKind::Modify);
    // Collects the buttons met so far, so that two actions sharing one button are noticed.
    QList<platform::TModalResult> seen;
    for (platform::TReconcileAction action : actions) {
        const platform::TModalResult answer = ReconcileErrorDialog::answerFor(action);
        EXPECT_TRUE(request.offers(answer));
        EXPECT_FALSE(seen.contains(answer));
        seen.append(answer);
        // The mapping has to work in both directions: the action turned into a button must come
        // back as the same action.
        EXPECT_EQ(ReconcileErrorDialog::actionFor(answer), action);
    }
    EXPECT_EQ(ReconcileErrorDialog::actionFor(platform::mrNone), platform::raAbort)
        << "closing the dialog keeps every change";
}

TEST_F(ClientDataSetFixture, VelmorReconcileErrorRaisesTheServersMessage) {
    ds.Open();
    provider.answer = rejectFirst;
    // Replaces the default handler, which asks through the dialog, with the one that raises; no
    // scripted dialog is therefore needed.
    ds.OnReconcileError = [this](platform::ClientDataSet& d, platform::EReconcileError& e,
                                 platform::UpdateKind k,
                                 platform::TReconcileAction& a) { ds.VelmorReconcileError(d, e, k, a); };
    // The error raised inside the handler gets the dataset's name in front, as a failed apply
    // does.
    EXPECT_EQ(messageOf([&] { editName(QStringLiteral("local")); }),
              QStringLiteral("QryNmIncap: ") + kRejected);
}

TEST(ReconcileDialog, OnScreenTheAnswersCarryTheirOwnCaptions) {
    QClientDataSet ds;
    const platform::EReconcileError error(kRejected);
    QStringList captions;
    QString shownText;
    // ask() does not return while the box is open, so the check is queued first and runs inside
    // the box's own event loop. The captured locals stay valid because ask() returns only after
    // the click.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shownText = box->text();
        QAbstractButton* merge = nullptr;
        for (QAbstractButton* button : box->buttons()) {
            captions.append(button->text());
            if (button->text() == QStringLiteral("Mezclar"))
                merge = button;
        }
        ASSERT_NE(merge, nullptr);
        // The click closes the box and so lets ask() return, with the action that belongs to this
        // caption.
        merge->click();
    });
    EXPECT_EQ(ReconcileErrorDialog::ask(ds, error, platform::UpdateKind::Modify), platform::raMerge);
    // Sorted so that the comparison does not depend on the order in which the box lists its
    // buttons.
    captions.sort();
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Abortar"), QStringLiteral("Cancelar"),
                                     QStringLiteral("Corregir"), QStringLiteral("Mezclar"),
                                     QStringLiteral("Omitir"), QStringLiteral("Refrescar")}));
    EXPECT_TRUE(shownText.contains(kRejected));
}
