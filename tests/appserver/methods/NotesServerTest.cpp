// The notes on the server, on both engines over the demo data: numbers given inside the apply (two
// clerks saving at once never share one), a note's mail details deleted with it, private notes seen
// only by their owner whatever user the client names, and the mailbox data handed only to its owner.

#include "tests/appserver/schema/TestDatabases.h"

#include "appserver/ApplyService.h"
#include "appserver/RecordsService.h"
#include "appserver/ServerError.h"
#include "appserver/Session.h"
#include "appserver/methods/MailMethods.h"
#include "appserver/statements/ProviderCatalog.h"
#include "appserver/statements/SessionParameters.h"
#include "platform/remote/RecordReader.h"

#include <set>
#include <thread>
#include <vector>

using namespace testdb;
using appserver::Session;

namespace {

// Every note written here belongs to this form: note() stores it, notesParams() asks for it and
// the mail detail rows repeat it, so a different value in one place would make the expected counts
// miss.
const QString kForm = QStringLiteral("frmNmIncap");

// An unknown name marks the test as failed but does not stop it; the caller goes on with an empty
// definition.
appserver::ProviderDef providerNamed(const QString& name) {
    for (const appserver::ProviderDef& d : appserver::ProviderCatalog::definitions())
        if (d.name == name)
            return d;
    ADD_FAILURE() << "no provider " << name.toStdString();
    return {};
}

// Fills the session by hand in place of a login. userCode is the identity the server has to go by,
// while the user named in the parameters is only the client's claim.
void clerk(Session& s, const QString& user) {
    s.authenticated = true;
    s.userCode = user;
    s.companies = {1, 2};
    s.currentCompany = 1;
}

platform::ParamValue param(const char* name, const QVariant& value) {
    platform::ParamValue p;
    p.name = QString::fromLatin1(name);
    p.value = value;
    // Only a QVariant holding an int is sent as Integer; anything else goes as String, a null or a
    // 64-bit number included. P_RMT_NOTA therefore has to be built from a plain int.
    p.type = value.typeId() == QMetaType::Int ? platform::FieldType::Integer : platform::FieldType::String;
    return p;
}

// The notes window's parameters: mode 'F' form level, 'C' field level, 'N' one number; the user the
// client claims to be.
platform::ParamList notesParams(const QString& claimedUser, char mode, const QString& field = {},
                                const QString& value = {}, int number = 0) {
    // Exactly one of the three mode parameters carries its letter and the others carry a dash:
    // mode 'C' gives P_MODO1 "-", P_MODO2 "C" and P_MODO3 "-".
    return {param("P_FOR_NOTA", kForm),
            param("P_USU_NOTA", claimedUser),
            param("P_MODO1", mode == 'F' ? QStringLiteral("F") : QStringLiteral("-")),
            param("P_MODO2", mode == 'C' ? QStringLiteral("C") : QStringLiteral("-")),
            param("P_CAM_NOTA", field),
            param("P_CON_CAMP", value),
            param("P_MODO3", mode == 'N' ? QStringLiteral("N") : QStringLiteral("-")),
            param("P_RMT_NOTA", number)};
}

// Reads by way of the serialized form: the parameters pass through withSessionValues together with
// the session, getRecords writes the bytes into body and RecordReader parses them back. The parse
// check is an EXPECT because gtest's ASSERT macros cannot be used in a function that returns a
// value.
platform::DataPacket read(Session& s, Database& db, const QString& provider,
                          const platform::ParamList& params) {
    const appserver::ProviderDef def = providerNamed(provider);
    std::string body;
    appserver::RecordsService::getRecords(
        s, db, def, QString(), appserver::SessionParameters::withSessionValues(def, s, params), body);
    platform::RecordReader::Parsed parsed = platform::RecordReader::read(body.data(), body.size());
    EXPECT_TRUE(parsed.ok) << parsed.error.toStdString();
    return parsed.packet;
}

// Ignores case, so callers may write CUENTA or rmt_nota. A missing field fails the test and gives
// -1, which is no valid index into a row.
int fieldIndex(const platform::DataPacket& p, const QString& name) {
    for (int i = 0; i < p.fields.size(); ++i)
        if (p.fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    ADD_FAILURE() << "no field " << name.toStdString();
    return -1;
}

// An insert of one note with the values given by column (the client's own number guess included).
platform::Delta noteInsert(const platform::DataPacket& shape, const QVariantMap& values) {
    platform::Delta delta;
    delta.tableName = QStringLiteral("GN_NOTAS");
    delta.fields = shape.fields;
    delta.keyFields = shape.keyFields;
    platform::DeltaRecord rec;
    rec.kind = platform::UpdateKind::Insert;
    // The new values must stand in the same order as delta.fields. The lookup uses lower-case
    // names, so the keys of the map have to be lower case too; a column without an entry gets an
    // invalid QVariant.
    for (const platform::FieldDef& f : shape.fields)
        rec.newValues.push_back(values.value(f.name.toLower()));
    delta.records.push_back(rec);
    return delta;
}

class NotesServerTest : public DemoDatabaseTest {
protected:
    // Fetches the provider's columns and key fields for building an insert. noteInsert() ignores
    // the rows, so the number -1, which no note in these tests has, is enough.
    platform::DataPacket shape(Session& s, Database& conn) {
        return read(s, conn, QStringLiteral("DtsPGnNotas"), notesParams(s.userCode, 'N', {}, {}, -1));
    }

    // Saves one note through the apply and returns the number the server reports back, not the one
    // sent in the insert. A result of -1 means that no rmt_nota was assigned.
    int saveNote(Session& s, Database& conn, const QVariantMap& values) {
        const platform::ApplyResult r =
            appserver::ApplyService::apply(s, conn, providerNamed(QStringLiteral("DtsPGnNotas")), QString(),
                                           noteInsert(shape(s, conn), values), -1);
        // The message is built only when the check fails, and the error list may be empty even
        // then, so errors[0] is read only after testing for that.
        EXPECT_EQ(r.errorCount, 0) << (r.errors.isEmpty() ? std::string() : r.errors[0].detail.toStdString());
        if (r.assigned.isEmpty())
            return -1;
        // The delta holds a single record, so its assigned values are in the first entry. This
        // comparison is case-sensitive, unlike fieldIndex().
        for (const auto& [name, value] : r.assigned[0].values)
            if (name == QLatin1String("rmt_nota"))
                return value.toInt();
        return -1;
    }

    // Every note claims number 1, so a second save that comes back as 2 shows that the server
    // replaced the guess. In these tests type U is a private note and type G one that everybody
    // can see and delete.
    QVariantMap note(const QString& user, const QString& type, const QString& subject) {
        return {{"for_nota", kForm},
                {"rmt_nota", 1},
                {"usu_nota", user},
                {"usu_alte", user},
                {"tip_aler", type},
                {"tem_nota", subject},
                {"ale_nota", QStringLiteral("N")},
                {"mos_nota", QStringLiteral("S")}};
    }
};

TEST_P(NotesServerTest, TwoClerksSavingAtOnceGetDistinctNumbersWhateverTheyGuessed) {
    constexpr int kEach = 12;
    // Sized before the threads start. Each thread appends only to its own inner vector, so no lock
    // is needed.
    std::vector<std::vector<int>> got(2);
    std::vector<std::thread> threads;
    const QStringList users{QStringLiteral("admin"), QStringLiteral("consulta")};
    for (int t = 0; t < 2; ++t) {
        threads.emplace_back([&, t] {
            QString error;
            // Each thread opens its own connection, notes-0 or notes-1, so the saves really
            // compete in the database instead of sharing db().
            auto conn = Database::open(fresh_->config(), QStringLiteral("notes-%1").arg(t), &error);
            // Inside the lambda a failed ASSERT leaves only this thread; its vector stays empty
            // and the count of distinct numbers fails afterwards.
            ASSERT_TRUE(conn) << error.toStdString();
            Session s;
            clerk(s, users[t]);
            for (int i = 0; i < kEach; ++i)
                got[t].push_back(saveNote(
                    s, *conn, note(users[t], QStringLiteral("U"), QStringLiteral("nota %1").arg(i))));
        });
    }
    // Both threads must have ended before their results are read.
    for (std::thread& th : threads)
        th.join();
    std::set<int> all;
    for (const auto& numbers : got)
        all.insert(numbers.begin(), numbers.end());
    // The set drops duplicates: if both clerks had received 7, it would hold 23 numbers instead of
    // 24. With 24 distinct values, a lowest of 1 and a highest of 24, the numbers are exactly 1 to
    // 24, without gaps.
    EXPECT_EQ(all.size(), size_t(2 * kEach));
    EXPECT_EQ(*all.begin(), 1);
    EXPECT_EQ(*all.rbegin(), 2 * kEach);
    EXPECT_EQ(db().exec(QStringLiteral("SELECT COUNT(*) FROM gn_notas")).scalar().toInt(), 2 * kEach);
}

// Both notes get one mail detail row, but only the first note is deleted; the second shows that
// the deletion reaches no further than its own number.
TEST_P(NotesServerTest, DeletingANoteDeletesItsMailDetailsInTheSameApply) {
    Session s;
    clerk(s, QStringLiteral("admin"));
    const int first =
        saveNote(s, db(), note(QStringLiteral("admin"), QStringLiteral("U"), QStringLiteral("primera")));
    const int second =
        saveNote(s, db(), note(QStringLiteral("admin"), QStringLiteral("U"), QStringLiteral("segunda")));
    // The counts at the end name 1 and 2 literally in their SQL, so the test stops here if the
    // numbering differs.
    ASSERT_EQ(first, 1);
    ASSERT_EQ(second, 2);
    for (int number : {first, second})
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO gn_conot (for_nota, rmt_nota, cod_empr, cod_empl) "
                                             "VALUES (:f, :n, 1, 1001)"),
                              QVariantMap{{"f", kForm}, {"n", number}})
                        .ok);
    // The delete is built from the row as the server delivers it, so its old values line up with
    // the fields and keys of the same packet.
    const platform::DataPacket listed = read(s, db(), QStringLiteral("DtsPGnNotas"),
                                             notesParams(QStringLiteral("admin"), 'N', {}, {}, first));
    ASSERT_EQ(listed.rows.size(), 1);
    platform::Delta del;
    del.tableName = QStringLiteral("GN_NOTAS");
    del.fields = listed.fields;
    del.keyFields = listed.keyFields;
    platform::DeltaRecord rec;
    rec.kind = platform::UpdateKind::Delete;
    rec.oldValues = QVector<QVariant>(listed.rows[0].begin(), listed.rows[0].end());
    del.records.push_back(rec);
    const platform::ApplyResult r = appserver::ApplyService::apply(
        s, db(), providerNamed(QStringLiteral("DtsPGnNotas")), QString(), del, -1);
    ASSERT_EQ(r.errorCount, 0) << (r.errors.isEmpty() ? std::string() : r.errors[0].detail.toStdString());
    EXPECT_EQ(db().exec(QStringLiteral("SELECT COUNT(*) FROM gn_conot WHERE rmt_nota = 1")).scalar().toInt(),
              0);
    EXPECT_EQ(db().exec(QStringLiteral("SELECT COUNT(*) FROM gn_conot WHERE rmt_nota = 2")).scalar().toInt(),
              1);
    EXPECT_EQ(db().exec(QStringLiteral("SELECT COUNT(*) FROM gn_notas")).scalar().toInt(), 1);
}

// The saves give note 1, private at form level, note 2, generic at form level, and note 3, private
// and tied to a field value. Both sessions then send identical parameters, so any difference in
// the results comes from the session alone.
TEST_P(NotesServerTest, APrivateNoteReachesOnlyItsOwnerWhicheverUserTheClientNames) {
    Session admin;
    clerk(admin, QStringLiteral("admin"));
    Session other;
    clerk(other, QStringLiteral("consulta"));
    QVariantMap own = note(QStringLiteral("admin"), QStringLiteral("U"), QStringLiteral("privada"));
    saveNote(admin, db(), own);
    saveNote(admin, db(), note(QStringLiteral("admin"), QStringLiteral("G"), QStringLiteral("generica")));
    QVariantMap onField = own;
    // Stored in lower case but asked for below as COD_EMPL; the expected match shows that the case
    // of the field name does not matter.
    onField.insert("cam_nota", QStringLiteral("cod_empl"));
    onField.insert("con_camp", QStringLiteral("1001"));
    saveNote(admin, db(), onField);

    struct Case {
        const char* what;
        platform::ParamList params;
        int ownerSees;
        int otherSees;
    };
    // At form level the owner gets notes 1 and 2 and the other user only note 2; note 3 is left
    // out because it belongs to a field. The field query finds note 3 and the number query note 1,
    // both for the owner alone. Naming "%" as the user gives the same counts as naming admin.
    const Case cases[] = {
        {"form level", notesParams(QStringLiteral("admin"), 'F'), 2, 1},
        {"field level",
         notesParams(QStringLiteral("admin"), 'C', QStringLiteral("COD_EMPL"), QStringLiteral("1001")), 1, 0},
        {"by number", notesParams(QStringLiteral("admin"), 'N', {}, {}, 1), 1, 0},
        {"a wildcard is no pattern", notesParams(QStringLiteral("%"), 'F'), 2, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(read(admin, db(), QStringLiteral("DtsPGnNotas"), c.params).rows.size(), c.ownerSees)
            << c.what;
        EXPECT_EQ(read(other, db(), QStringLiteral("DtsPGnNotas"), c.params).rows.size(), c.otherSees)
            << c.what;
        // The count provider must hide private notes as well, since a count of 1 would reveal a
        // note whose row is withheld.
        const platform::DataPacket counted = read(other, db(), QStringLiteral("DtsPExiste"), c.params);
        ASSERT_EQ(counted.rows.size(), 1) << c.what;
        EXPECT_EQ(counted.rows[0][fieldIndex(counted, QStringLiteral("CUENTA"))].toInt(), c.otherSees)
            << c.what;
    }
}

TEST_P(NotesServerTest, AnotherUserCannotDeleteAPrivateNoteWhoseKeyHeKnows) {
    Session admin;
    clerk(admin, QStringLiteral("admin"));
    Session other;
    clerk(other, QStringLiteral("consulta"));
    const int mine =
        saveNote(admin, db(), note(QStringLiteral("admin"), QStringLiteral("U"), QStringLiteral("privada")));
    const int shared =
        saveNote(admin, db(), note(QStringLiteral("admin"), QStringLiteral("G"), QStringLiteral("generica")));
    // Read by the owner, so the other user's delete will carry the private note's complete and
    // current values. Its refusal then cannot come from values that do not match.
    const platform::DataPacket listed =
        read(admin, db(), QStringLiteral("DtsPGnNotas"), notesParams(QStringLiteral("admin"), 'F'));
    ASSERT_EQ(listed.rows.size(), 2);
    // Takes the session as a parameter so that the very same row can be sent first by one user and
    // then by the other.
    const auto deleteRow = [&](Session& s, int row) {
        platform::Delta del;
        del.tableName = QStringLiteral("GN_NOTAS");
        del.fields = listed.fields;
        del.keyFields = listed.keyFields;
        platform::DeltaRecord rec;
        rec.kind = platform::UpdateKind::Delete;
        rec.oldValues = QVector<QVariant>(listed.rows[row].begin(), listed.rows[row].end());
        del.records.push_back(rec);
        return appserver::ApplyService::apply(s, db(), providerNamed(QStringLiteral("DtsPGnNotas")),
                                              QString(), del, -1);
    };
    const int number = fieldIndex(listed, QStringLiteral("rmt_nota"));
    // The order of the rows is not assumed. With exactly two of them, 1 - privateRow is the
    // generic note.
    const int privateRow = listed.rows[0][number].toInt() == mine ? 0 : 1;
    EXPECT_EQ(deleteRow(other, privateRow).errorCount, 1);
    EXPECT_EQ(db().exec(QStringLiteral("SELECT COUNT(*) FROM gn_notas WHERE rmt_nota = :n"),
                        QVariantMap{{"n", mine}})
                  .scalar()
                  .toInt(),
              1);
    EXPECT_EQ(deleteRow(other, 1 - privateRow).errorCount, 0) << "a generic note is everybody's";
    EXPECT_EQ(db().exec(QStringLiteral("SELECT COUNT(*) FROM gn_notas WHERE rmt_nota = :n"),
                        QVariantMap{{"n", shared}})
                  .scalar()
                  .toInt(),
              0);
    // The same delete that was refused above succeeds for the owner, which ties the refusal to the
    // user and not to the delta.
    EXPECT_EQ(deleteRow(admin, privateRow).errorCount, 0);
}

TEST_P(NotesServerTest, TheMailboxPasswordIsSealedAtRestAndHandedOnlyToItsOwnUser) {
    const QByteArray hexKey(64, 'a');
    // Must be set before mailKey() is asked for the key. The password is sealed with this key, and
    // DatosCorreoUsuario needs the same one to open it again.
    qputenv("PTOLVEX_MAIL_KEY", hexKey);
    const auto key = appserver::MailMethods::mailKey();
    ASSERT_TRUE(key);
    const QString sealed = appserver::MailMethods::seal(*key, QStringLiteral("secreto-del-buzon"));
    EXPECT_FALSE(sealed.contains(QLatin1String("secreto")));
    ASSERT_TRUE(db().exec(QStringLiteral("UPDATE gn_usuar SET usu_mbox = 'admin@ptolvex.test', pas_mbox = :p "
                                         "WHERE cod_usua = 'admin'"),
                          QVariantMap{{"p", sealed}})
                    .ok);
    // Clears whatever mailbox the demo data may give this user, because the last call for consulta
    // expects none.
    ASSERT_TRUE(
        db().exec(QStringLiteral(
                      "UPDATE gn_usuar SET usu_mbox = NULL, pas_mbox = NULL WHERE cod_usua = 'consulta'"))
            .ok);

    Session admin;
    clerk(admin, QStringLiteral("admin"));
    // The first argument names the user asked for; the mailbox user and the password come back in
    // the third and fourth. ADMIN against a session of admin shows that the owner check ignores
    // case.
    QVariantList args{QStringLiteral("ADMIN"), QVariant(), QVariant(), QVariant()};
    EXPECT_TRUE(appserver::MailMethods::DatosCorreoUsuario(admin, db(), args).toBool());
    EXPECT_EQ(args[2].toString(), QStringLiteral("admin@ptolvex.test"));
    EXPECT_EQ(args[3].toString(), QStringLiteral("secreto-del-buzon"));

    Session other;
    clerk(other, QStringLiteral("consulta"));
    QVariantList foreign{QStringLiteral("admin"), QVariant(), QVariant(), QVariant()};
    EXPECT_THROW(appserver::MailMethods::DatosCorreoUsuario(other, db(), foreign), appserver::ServerError);
    // The refusal must also leave the password argument unfilled, as a value written before the
    // throw would still reach the caller.
    EXPECT_FALSE(foreign[3].isValid() && !foreign[3].toString().isEmpty());
    // Asking for one's own mailbox when there is none is no error: the call returns false instead
    // of throwing.
    QVariantList none{QStringLiteral("consulta"), QVariant(), QVariant(), QVariant()};
    EXPECT_FALSE(appserver::MailMethods::DatosCorreoUsuario(other, db(), none).toBool());

    // The stored password is still sealed with the first key, so opening it must throw rather than
    // return a garbled text. It also shows that a changed variable takes effect on the next call.
    qputenv("PTOLVEX_MAIL_KEY", QByteArray(64, 'b'));
    QVariantList wrongKey{QStringLiteral("admin"), QVariant(), QVariant(), QVariant()};
    EXPECT_THROW(appserver::MailMethods::DatosCorreoUsuario(admin, db(), wrongKey), appserver::ServerError);
    // The environment belongs to the whole process, so the key is removed before other tests run.
    qunsetenv("PTOLVEX_MAIL_KEY");
}

// Runs each test above once per engine. The numbers expected to start at 1 rely on every run
// beginning without notes.
INSTANTIATE_TEST_SUITE_P(Engines, NotesServerTest, kBothEngines, engineLabel);

} // namespace
