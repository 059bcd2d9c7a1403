// What a client may not write, tried as an adversary would: raw requests to the real HTTP server
// over the demo data, on both engines. Every refusal is checked by its code and by the database
// being exactly as it was; the same requests sent by a user who may make them go through, so a
// refusal is never a malformed request in disguise.

#include "tests/appserver/schema/TestDatabases.h"
#include "tests/support/ServerFixture.h"

#include "platform/remote/Protocol.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <functional>

using namespace testdb;
using nlohmann::json;
namespace protocol = platform::protocol;

namespace {

// A row read through a provider: the wire fields and the row's values in the tagged encoding.
struct WireRow {
    // Both lists run in column order and have the same length: values[i] belongs to fields[i]. A
    // query without rows still fills both, with null values, so it can serve as the template of an
    // insert.
    json fields = json::array();
    std::vector<json> values;

    // Returning 0 after ADD_FAILURE lets the caller go on with the first column; the test is
    // already marked as failed, so a mistyped column name cannot pass unnoticed.
    int index(const std::string& name) const {
        for (std::size_t i = 0; i < fields.size(); ++i)
            if (fields[i]["name"] == name)
                return int(i);
        ADD_FAILURE() << "no field " << name;
        return 0;
    }
};

// values[name] := value, for the field of that name.
void set(const WireRow& row, json& values, const std::string& name, json value) {
    // The position comes from the row's full field list, so values must still hold one entry per
    // field. For that reason request() applies its tweak before keeping() drops any column.
    values[row.index(name)] = std::move(value);
}

// Status 0 means that no HTTP reply came at all. The code is empty for a body without an error
// member, so a request that went through never matches an expected refusal code.
struct Reply {
    int status = 0;
    json body;
    std::string code() const {
        return body.contains("error") ? body["error"].value("code", "") : std::string();
    }
};

// A change of a delta built from a row: kind, then what to alter in old and new.
using Tweak = std::function<void(const WireRow& row, json& old, json& now)>;

// Each test reads rows as admin, turns them into apply requests with request(), alters those with
// a Tweak and sends them under some user's token. expectRefused() then compares code and tables,
// while expectApplied() sends well-formed counterparts. Writes made by the accepted requests stay
// for the rest of the test, so the rows and the order of the steps matter.
class ApplyGuardTest : public DemoDatabaseTest {
protected:
    void SetUp() override {
        DemoDatabaseTest::SetUp();
        // A fatal assertion or a skip in the base SetUp returns from that function alone, so this
        // one has to stop by itself before it uses db().
        if (IsSkipped() || HasFatalFailure())
            return;
        // a user of company 1 with edit and delete but no insert right
        const appserver::SqlOutcome hash =
            db().exec(QStringLiteral("SELECT pas_usua FROM gn_clave WHERE cod_usua = 'consulta'"));
        ASSERT_TRUE(hash.ok) << hash.error.toStdString();
        for (const QString& sql :
             {QStringLiteral(
                  "INSERT INTO gn_usuar (cod_usua, nom_usua, tip_usua) VALUES ('sinalta', 'Sin altas', 'C')"),
              QStringLiteral("INSERT INTO gn_uempr (cod_usua, cod_empr) VALUES ('sinalta', 1)"),
              QStringLiteral("INSERT INTO gn_uprog (cod_usua, cod_prog, per_prog, blo_acce) VALUES "
                             "('sinalta', :p, 'SNSSSNNNN', 'N')")}) {
            // The same map goes with the three statements, though just the last one names :p.
            const appserver::SqlOutcome r =
                db().exec(sql, QVariantMap{{QStringLiteral("p"), appserver::DemoData::programCode()}});
            ASSERT_TRUE(r.ok) << r.error.toStdString();
        }
        // The new user gets the stored hash of consulta, because login() sends the one
        // demoPassword() for whichever user it is given.
        const appserver::SqlOutcome clave =
            db().exec(QStringLiteral("INSERT INTO gn_clave (cod_usua, pas_usua) VALUES ('sinalta', :h)"),
                      QVariantMap{{QStringLiteral("h"), hash.scalar()}});
        ASSERT_TRUE(clave.ok) << clave.error.toStdString();

        appserver::AppServerOptions options;
        options.log = [](const QString&) {};
        server_ = std::make_unique<testsupport::ServerFixture>(fresh_->config(),
                                                               testsupport::ServerFixture::Setup{}, options);
        QString error;
        ASSERT_TRUE(server_->start(&error)) << error.toStdString();
        // A test that sends as another user must add the name here: tokens_[user] on a missing
        // name would quietly create an empty token, and the request would go out without a
        // session.
        for (const char* user : {"admin", "consulta", "auditor", "sinalta"})
            tokens_[user] = login(user);
    }

    Reply post(const char* path, const json& body, const std::string& token) {
        // A new connection is made for each request, so the session is carried by the token header
        // alone.
        httplib::Client client(server_->host().toStdString(), server_->port());
        httplib::Headers headers{{protocol::kTokenHeader, token}};
        auto res = client.Post(path, headers, body.dump(), protocol::kContentType);
        Reply reply;
        if (!res)
            return reply;
        // Without a separator in the body, find gives npos and substr keeps the whole text.
        // Parsing with exceptions turned off makes a body that is not JSON a discarded value, for
        // which code() is empty, so the checks fail with a message instead of a throw.
        reply.status = res->status;
        // a records reply ends its packet with a line feed and a trailer: the packet is what is read here
        reply.body =
            json::parse(res->body.substr(0, res->body.find(protocol::kTrailerSeparator)), nullptr, false);
        return reply;
    }

    // A session opened and not logged in.
    std::string open() {
        httplib::Client client(server_->host().toStdString(), server_->port());
        // The program and class id are taken from the default list in the options, which SetUp
        // leaves as it is apart from the log.
        const auto identity = appserver::AppServerOptions::defaultIdentities().first();
        const json open{{"program", identity.first.toStdString()},
                        {"classId", identity.second.toStdString()}};
        auto res = client.Post(protocol::kPathOpen, open.dump(), protocol::kContentType);
        EXPECT_TRUE(res && res->status == 200);
        return res ? json::parse(res->body).value("token", "") : std::string();
    }

    std::string login(const char* user) {
        const std::string token = open();
        // In these braces a list made up of string-first pairs becomes an object, so {{"a", x}} is
        // the tagged list {"a": x}, while a list with any other element stays an array. The fifth
        // value, {"i": 1}, is the company, so each user here logs in to company 1.
        const json call{
            {"method", "ProgramLogin"},
            {"args",
             {{{"a",
                {"", user, demoPassword().toStdString(), "C", {{"i", 1}}, "VPtolvex", "127.0.0.1", "HTTP"}}},
              {{"a", json::array()}},
              ""}}};
        const Reply r = post(protocol::kPathCall, call, token);
        EXPECT_EQ(r.status, 200) << user << " " << r.body.dump();
        // Status 200 says that the call was answered, not that the login succeeded; the method's
        // own result, a tagged 0, has to be compared as well.
        EXPECT_EQ(r.body.value("result", json()), json({{"i", 0}})) << user << " " << r.body.dump();
        return token;
    }

    // One row through a provider, as admin (who sees both companies).
    WireRow read(const char* provider, const std::string& sql) {
        // Reading under admin's token lets a test build a complete request for a row of company 2
        // and then send it as a user of company 1. The refusal is then about the write and not
        // about values the sender could not have fetched.
        const Reply r = post(protocol::kPathRecords, json{{"provider", provider}, {"commandText", sql}},
                             tokens_["admin"]);
        EXPECT_EQ(r.status, 200) << r.body.dump();
        WireRow row;
        // Name, type and flags are what travels back in the delta. There is no size among them, so
        // the test of bad integers adds that key itself.
        for (const json& f : r.body["fields"])
            row.fields.push_back(json{{"name", f["name"]}, {"type", f["type"]}, {"flags", f["flags"]}});
        // A query such as where 1 = 0 is run for its columns alone; one null per field keeps set()
        // working on the result.
        if (r.body["rows"].empty()) {
            row.values.assign(row.fields.size(), nullptr);
            return row;
        }
        const json& cells = r.body["rows"][0];
        for (std::size_t i = 0; i < cells.size(); ++i) {
            // Cells of a records reply are bare and take their meaning from the column type, while
            // a delta needs them tagged: 1 in a SmallInt column becomes {"i": 1} and a date
            // becomes {"t": ...}. Nulls, booleans and ordinary strings look the same in both
            // forms. Date strings are kept out of that first branch, or they would travel as plain
            // text. What is left is read as a double.
            const std::string type = row.fields[i]["type"];
            const json& v = cells[i];
            if (v.is_null() || v.is_boolean() || (v.is_string() && type != "DateTime" && type != "Date"))
                row.values.push_back(v);
            else if (type == "SmallInt" || type == "Integer" || type == "LargeInt")
                row.values.push_back(json{{"i", v.get<qint64>()}});
            else if (type == "DateTime" || type == "Date")
                row.values.push_back(json{{"t", v}});
            else
                row.values.push_back(json{{"d", v.get<double>()}});
        }
        return row;
    }

    // The apply request of one record built from a row.
    static json request(const char* provider, const std::string& sql, const WireRow& row, const char* kind,
                        const Tweak& tweak = {}) {
        // The old list starts as the row itself. For an insert the new list does too; for a modify
        // it starts as {"u": 0} in each column, the mark for unassigned, so a column counts as
        // changed just when the tweak sets it.
        json old = json::array();
        json now = json::array();
        for (const json& v : row.values) {
            old.push_back(v);
            now.push_back(std::string(kind) == "insert" ? v : json{{"u", 0}});
        }
        // The tweak has to run before the record is put together, since the record takes copies of
        // both lists. A plain delete passes none, and calling an empty std::function would throw.
        if (tweak)
            tweak(row, old, now);
        json record{{"kind", kind}};
        // An insert travels without old values and a delete without new ones, whatever the tweak
        // did to the unused list.
        if (std::string(kind) != "insert")
            record["old"] = old;
        if (std::string(kind) != "delete")
            record["new"] = now;
        // A maxErrors of -1 is the lowest number the server is expected to take;
        // RefusesIntegersThatAreNotWholeOrDoNotFit sends -2 and expects a bad request.
        return json{{"provider", provider},
                    {"commandText", sql},
                    {"maxErrors", -1},
                    {"delta", {{"fields", row.fields}, {"records", json::array({record})}}}};
    }

    // The request with only the named fields in its delta (and their values in every record), as a
    // client sends a one-field edit: the others do not travel at all.
    static json keeping(json req, std::initializer_list<const char*> names) {
        // The request came in by value, so this reference changes the copy and the caller's body
        // stays whole for other uses.
        json& delta = req["delta"];
        // Holds positions in the original field list, in the order of the delta and not of the
        // names. With fields a, b, c and the names c, a it becomes 0, 2, and each value list then
        // shrinks to its first and third entry, still in step with the new fields.
        std::vector<std::size_t> kept;
        json fields = json::array();
        for (std::size_t i = 0; i < delta["fields"].size(); ++i) {
            for (const char* name : names) {
                if (delta["fields"][i]["name"] == name) {
                    kept.push_back(i);
                    fields.push_back(delta["fields"][i]);
                }
            }
        }
        delta["fields"] = fields;
        for (json& record : delta["records"]) {
            for (const char* list : {"old", "new"}) {
                // Inserts have no old list and deletes no new one; indexing a missing member would
                // add it to the record.
                if (!record.contains(list))
                    continue;
                json values = json::array();
                for (std::size_t i : kept)
                    values.push_back(record[list][i]);
                record[list] = values;
            }
        }
        return req;
    }

    // Every table an attack could reach, as text.
    std::string snapshot() {
        // The rows are read through db() and not through the HTTP server, so no session's rights
        // shape what is compared. Each query names its order because SQL promises none otherwise,
        // and two texts of the same data could differ.
        QString out;
        for (const char* sql : {"SELECT * FROM nm_incap ORDER BY cod_empr, rmt_inca",
                                "SELECT * FROM gn_empre ORDER BY cod_empr",
                                "SELECT * FROM gn_logbo ORDER BY fec_logb, det_logb",
                                "SELECT * FROM gn_conot ORDER BY rmt_nota",
                                "SELECT * FROM gn_uempr ORDER BY cod_usua, cod_empr"}) {
            const appserver::SqlOutcome r = db().exec(QString::fromLatin1(sql));
            EXPECT_TRUE(r.ok) << r.error.toStdString();
            for (const QVariantList& row : r.rows) {
                // The separator keeps neighbouring values apart: without it 1 and 23 would give
                // the same text as 12 and 3.
                for (const QVariant& v : row)
                    out += v.toString() + QLatin1Char('|');
                out += QLatin1Char('\n');
            }
        }
        return out.toStdString();
    }

    // The name labels failures and the code is the exact protocol code expected. Both are bare
    // pointers, so they must point at text that outlives the list, as literals do.
    struct Attack {
        const char* name;
        const char* user;
        json body;
        const char* code;
    };

    // Each attack is refused with its code and leaves every table as it was.
    void expectRefused(const std::vector<Attack>& attacks) {
        // The snapshot is taken anew for each entry, so a write that slips through is reported
        // under the entry that made it and not under those that follow.
        for (const Attack& a : attacks) {
            const std::string before = snapshot();
            const Reply r = post(protocol::kPathApply, a.body, tokens_[a.user]);
            EXPECT_EQ(r.code(), a.code) << a.name << ": " << r.body.dump();
            // A refusal concerns the whole request and shows in the HTTP status. Trouble with a
            // single record is something else: it comes back with status 200 and an errorCount, as
            // DeleteOfARowChangedMeanwhileIsNotWritten shows.
            EXPECT_GE(r.status, 400) << a.name;
            EXPECT_EQ(snapshot(), before) << a.name << " changed the database";
        }
    }

    // The request goes through for a user who may make it.
    void expectApplied(const char* user, const json& body) {
        const Reply r = post(protocol::kPathApply, body, tokens_[user]);
        ASSERT_EQ(r.status, 200) << r.body.dump();
        // Status 200 can still carry rejected records, so the count is checked too. The default of
        // -1 makes a reply without errorCount fail.
        EXPECT_EQ(r.body.value("errorCount", -1), 0) << r.body.dump();
    }

    // Names both key columns, since the same rmt_inca occurs in more than one company: the tests
    // read number 1 in company 1 and in company 2.
    static std::string incap(int company, int number) {
        return "select * from nm_incap where cod_empr = " + std::to_string(company) +
               " and rmt_inca = " + std::to_string(number);
    }

    std::unique_ptr<testsupport::ServerFixture> server_;
    std::map<std::string, std::string> tokens_;
};

const Tweak kNewNote = [](const WireRow& r, json&, json& now) { set(r, now, "obs_erva", "cambiada"); };
// An insert is built as a copy of an existing row; putting 0 in rmt_inca keeps it from repeating
// that row's own key.
const Tweak kNumbered = [](const WireRow& r, json&, json& now) { set(r, now, "rmt_inca", {{"i", 0}}); };

TEST_P(ApplyGuardTest, RefusesWhatTheRightsStringDoesNotAllow) {
    const WireRow one = read("DtsPNmIncap", incap(1, 1));
    // DtsPNmIncap is sent an empty commandText, while for DtsPTemporal the statement is what tells
    // which table the delta is meant for.
    const auto modify = request("DtsPNmIncap", "", one, "modify", kNewNote);
    const auto remove = request("DtsPNmIncap", "", one, "delete");
    const auto insert = request("DtsPNmIncap", "", one, "insert", kNumbered);
    // a batch whose first record is allowed is refused as a whole
    json mixed = modify;
    // The appended delete fits the delta of the modify because both were built from the same row
    // and share its fields. The modify alone is accepted for consulta further down, so what is
    // refused here is the delete, and the record before it must not stay written.
    mixed["delta"]["records"].push_back(remove["delta"]["records"][0]);
    expectRefused({
        {"AuditorModifies", "auditor", modify, protocol::code::kRights},
        {"AuditorDeletes", "auditor", remove, protocol::code::kRights},
        {"AuditorInserts", "auditor", insert, protocol::code::kRights},
        {"ConsultaDeletes", "consulta", remove, protocol::code::kRights},
        {"ConsultaModifiesAndDeletes", "consulta", mixed, protocol::code::kRights},
        {"NoInsertRightInserts", "sinalta", insert, protocol::code::kRights},
        {"AuditorWritesTheLog", "auditor",
         request("DtsPTemporal", "select * from gn_logbo where 1 = 0",
                 read("DtsPTemporal", "select * from gn_logbo where 1 = 0"), "insert",
                 [](const WireRow& r, json&, json& now) { set(r, now, "det_logb", "falso"); }),
         protocol::code::kRights},
    });
    // The very body refused to auditor is now sent by consulta. Its old values still match the row
    // because the refusals changed nothing. The delete takes row 2, so it does not depend on the
    // edit of row 1.
    expectApplied("consulta", modify);
    expectApplied("sinalta", request("DtsPNmIncap", "", read("DtsPNmIncap", incap(1, 2)), "delete"));
    expectApplied("admin", insert);
}

TEST_P(ApplyGuardTest, RefusesRowsOfCompaniesTheUserDoesNotHave) {
    const WireRow two = read("DtsPNmIncap", incap(2, 1));
    // This row belongs to the user's own company, so in the cases that move it the old values are
    // in order and just the new cod_empr points to company 2. Checking the old side alone would
    // let the row change hands.
    const WireRow one = read("DtsPNmIncap", incap(1, 3));
    const WireRow company = read("DtsPTemporal", "select * from gn_empre where cod_empr = 2");
    const WireRow note = read("DtsPGnConot", "select * from gn_conot where 1 = 0");
    // The template comes from a query without rows, so the insert holds nulls apart from these
    // four columns. The same function serves admin below, which shows that they are enough for an
    // accepted note.
    const auto noteOfCompany2 = [&](const WireRow& r, json&, json& now) {
        set(r, now, "for_nota", "TfrmNmIncap");
        set(r, now, "rmt_nota", {{"i", 1}});
        set(r, now, "cod_empr", {{"i", 2}});
        set(r, now, "cod_empl", {{"d", 1001.0}});
    };
    // The edits are sent by consulta and the deletes by sinalta, since consulta may not delete at
    // all and its refusal would say nothing about the company. Two codes are expected: a delta
    // with the whole key of a company 2 row fails on rights, while one without cod_empr is a bad
    // request, because rmt_inca 1 alone does not tell the row of company 1 from that of company 2.
    expectRefused({
        {"InsertsACompany2Row", "consulta", request("DtsPNmIncap", "", two, "insert", kNumbered),
         protocol::code::kRights},
        {"ModifiesACompany2Row", "consulta", request("DtsPNmIncap", "", two, "modify", kNewNote),
         protocol::code::kRights},
        {"DeletesACompany2Row", "sinalta", request("DtsPNmIncap", "", two, "delete"),
         protocol::code::kRights},
        {"MovesARowToCompany2", "consulta",
         request("DtsPNmIncap", "", one, "modify",
                 [](const WireRow& r, json&, json& now) {
                     set(r, now, "cod_empr", {{"i", 2}});
                 }),
         protocol::code::kRights},
        {"Company2AsADouble", "consulta",
         request("DtsPNmIncap", "", one, "modify",
                 [](const WireRow& r, json&, json& now) {
                     set(r, now, "cod_empr", {{"d", 2.0}});
                 }),
         protocol::code::kRights},
        // a key that names company 2 as text is refused as the integer is
        {"Company2KeyAsText", "consulta",
         request("DtsPNmIncap", "", two, "modify",
                 [](const WireRow& r, json& old, json& now) {
                     set(r, old, "cod_empr", "2");
                     set(r, now, "obs_erva", "robada");
                 }),
         protocol::code::kRights},
        {"RenamesCompany2ThroughTemporal", "consulta",
         request("DtsPTemporal", "select * from gn_empre where cod_empr = 2", company, "modify",
                 [](const WireRow& r, json&, json& now) { set(r, now, "nom_empr", "robada"); }),
         protocol::code::kRights},
        {"WritesCompany2IncapacityThroughTemporal", "consulta",
         request("DtsPTemporal", incap(2, 1), two, "modify", kNewNote), protocol::code::kRights},
        {"NoteDetailOfCompany2", "consulta", request("DtsPGnConot", "", note, "insert", noteOfCompany2),
         protocol::code::kRights},
        // a delta that names no company column cannot reach another company's row either
        {"ModifiesACompany2RowNamingNoCompany", "consulta",
         keeping(request("DtsPNmIncap", "", two, "modify", kNewNote), {"rmt_inca", "obs_erva"}),
         protocol::code::kBadRequest},
        {"DeletesACompany2RowNamingNoCompany", "sinalta",
         keeping(request("DtsPNmIncap", "", two, "delete"), {"rmt_inca"}), protocol::code::kBadRequest},
        {"ModifiesACompany2RowWithItsKeysOnly", "consulta",
         keeping(request("DtsPNmIncap", "", two, "modify", kNewNote), {"cod_empr", "rmt_inca", "obs_erva"}),
         protocol::code::kRights},
    });
    // the same trimmed edit of the user's own company is written
    expectApplied("consulta", keeping(request("DtsPNmIncap", "", one, "modify", kNewNote),
                                      {"cod_empr", "rmt_inca", "obs_erva"}));
    // Both bodies were refused to consulta above; admin, who has company 2, gets them through, so
    // the company made the difference.
    expectApplied("admin", request("DtsPGnConot", "", note, "insert", noteOfCompany2));
    expectApplied("admin", request("DtsPNmIncap", "", two, "modify", kNewNote));
}

TEST_P(ApplyGuardTest, DtsPTemporalWritesOnlyItsLogTable) {
    // The query yields columns and no row, so the log template is all nulls and logLine fills
    // three of them.
    const std::string logSql = "select * from gn_logbo where 1 = 0";
    const WireRow log = read("DtsPTemporal", logSql);
    const auto logLine = [](const WireRow& r, json&, json& now) {
        set(r, now, "ope_logb", "D");
        set(r, now, "usu_logb", "admin");
        set(r, now, "det_logb", "prueba");
    };
    const WireRow company = read("DtsPTemporal", "select * from gn_empre where cod_empr = 2");
    const WireRow incapacity = read("DtsPTemporal", incap(1, 1));
    // read() expects status 200 here and for gn_usuar, so admin may select from both tables. The
    // statement code expected for them below is therefore about writing.
    const WireRow rights = read("DtsPTemporal", "select * from gn_uprog where cod_usua = 'consulta'");
    const WireRow user = read("DtsPTemporal", "select * from gn_usuar where cod_usua = 'auditor'");
    // Admin sends these so that a refusal cannot be put down to a user with few rights: the same
    // user inserts and edits nm_incap rows through DtsPNmIncap in other tests. Even for gn_logbo
    // it is the kind of change that counts, as a modify and a delete are refused while the insert
    // after this list goes through.
    expectRefused({
        {"InsertsACompany", "admin",
         request("DtsPTemporal", "select * from gn_empre where 1 = 0", company, "insert",
                 [](const WireRow& r, json&, json& now) {
                     set(r, now, "cod_empr", {{"i", 9}});
                 }),
         protocol::code::kRights},
        {"RenamesACompany", "admin",
         request("DtsPTemporal", "select * from gn_empre where cod_empr = 2", company, "modify",
                 [](const WireRow& r, json&, json& now) { set(r, now, "nom_empr", "otra"); }),
         protocol::code::kRights},
        {"DeletesAnIncapacity", "admin", request("DtsPTemporal", incap(1, 1), incapacity, "delete"),
         protocol::code::kRights},
        {"ChangesAUser", "admin",
         request("DtsPTemporal", "select * from gn_usuar where cod_usua = 'auditor'", user, "modify",
                 [](const WireRow& r, json&, json& now) { set(r, now, "tip_usua", "D"); }),
         protocol::code::kStatement},
        {"GrantsRights", "admin",
         request("DtsPTemporal", "select * from gn_uprog where cod_usua = 'consulta'", rights, "modify",
                 [](const WireRow& r, json&, json& now) { set(r, now, "per_prog", "SSSSSSSSS"); }),
         protocol::code::kStatement},
        {"RewritesTheLog", "admin", request("DtsPTemporal", logSql, log, "modify", logLine),
         protocol::code::kRights},
        {"ErasesTheLog", "admin", request("DtsPTemporal", logSql, log, "delete"), protocol::code::kRights},
    });
    expectApplied("admin", request("DtsPTemporal", logSql, log, "insert", logLine));
    // Inserting log lines is not reserved to admin, yet it is not open to all:
    // RefusesWhatTheRightsStringDoesNotAllow expects the same kind of insert to fail for auditor.
    expectApplied("consulta", request("DtsPTemporal", logSql, log, "insert", logLine));
}

TEST_P(ApplyGuardTest, RefusesChangesWithoutTheirOriginals) {
    const WireRow one = read("DtsPNmIncap", incap(1, 4));
    // Builds a tweak that marks the old value of one column as unassigned. With changeIt that same
    // column gets a new value; without it obs_erva is changed instead, so the record still holds a
    // change. Both arguments are captured by value because the returned function outlives this
    // call.
    const auto unassigned = [](const char* column, bool changeIt) {
        return [column, changeIt](const WireRow& r, json& old, json& now) {
            set(r, old, column, {{"u", 0}});
            // For the key the new value is 4, the number the row really has. The request thus
            // names the right row, but in its new values, and must still be refused.
            if (changeIt)
                set(r, now, column, std::string(column) == "rmt_inca" ? json{{"i", 4}} : json("cambiada"));
            else
                set(r, now, "obs_erva", "cambiada");
        };
    };
    expectRefused({
        {"ChangedColumnWithoutOriginal", "admin",
         request("DtsPNmIncap", "", one, "modify", unassigned("obs_erva", true)),
         protocol::code::kBadRequest},
        {"KeyWithoutOriginal", "admin",
         request("DtsPNmIncap", "", one, "modify", unassigned("rmt_inca", false)),
         protocol::code::kBadRequest},
        {"KeyOnlyInTheNewValues", "admin",
         request("DtsPNmIncap", "", one, "modify", unassigned("rmt_inca", true)),
         protocol::code::kBadRequest},
        {"DeleteWithoutKeyOriginal", "admin",
         request("DtsPNmIncap", "", one, "delete",
                 [](const WireRow& r, json& old, json&) {
                     set(r, old, "rmt_inca", {{"u", 0}});
                 }),
         protocol::code::kBadRequest},
        {"DeleteWithNullKey", "admin",
         request("DtsPNmIncap", "", one, "delete",
                 [](const WireRow& r, json& old, json&) { set(r, old, "cod_empr", nullptr); }),
         protocol::code::kBadRequest},
    });
    // unchanged columns may travel unassigned, as the client sends them
    expectApplied("admin",
                  request("DtsPNmIncap", "", one, "modify", [](const WireRow& r, json& old, json& now) {
                      // Three originals stay: the two key columns, which find the row, and
                      // obs_erva, which is being changed. The case where obs_erva loses its
                      // original is refused above.
                      for (std::size_t i = 0; i < old.size(); ++i)
                          if (r.fields[i]["name"] != "cod_empr" && r.fields[i]["name"] != "rmt_inca" &&
                              r.fields[i]["name"] != "obs_erva")
                              old[i] = {{"u", 0}};
                      set(r, now, "obs_erva", "cambiada");
                  }));
}

TEST_P(ApplyGuardTest, DeleteOfARowChangedMeanwhileIsNotWritten) {
    // The row is read before the direct UPDATE below, so the delete carries an obs_erva that is no
    // longer in the database.
    const WireRow one = read("DtsPNmIncap", incap(1, 5));
    ASSERT_TRUE(
        db().exec(QStringLiteral(
                      "UPDATE nm_incap SET obs_erva = 'de otro usuario' WHERE cod_empr = 1 AND rmt_inca = 5"))
            .ok);
    // Taken after the UPDATE, so the comparison at the end also proves that the other user's text
    // is still there.
    const std::string before = snapshot();
    // Sent with post() because this is not a refusal of the request: the reply has status 200 and
    // reports the conflict for its record, which expectRefused() would count as a failure.
    const Reply r = post(protocol::kPathApply, request("DtsPNmIncap", "", one, "delete"), tokens_["admin"]);
    ASSERT_EQ(r.status, 200) << r.body.dump();
    // Has to be fatal, since the lines below index the first entry of errors. The message of that
    // entry must name the column that differs.
    ASSERT_EQ(r.body.value("errorCount", 0), 1);
    EXPECT_EQ(r.body["errors"][0]["code"], protocol::code::kRecordChanged);
    EXPECT_NE(r.body["errors"][0]["message"].get<std::string>().find("obs_erva"), std::string::npos);
    EXPECT_EQ(snapshot(), before);
    // read again, the delete goes through
    expectApplied("admin", request("DtsPNmIncap", "", read("DtsPNmIncap", incap(1, 5)), "delete"));
}

TEST_P(ApplyGuardTest, RefusesIntegersThatAreNotWholeOrDoNotFit) {
    const WireRow one = read("DtsPNmIncap", incap(1, 6));
    // The base of the bodies below: a good edit in which one number at a time is replaced, so that
    // number is the sole reason for a refusal.
    const auto valid = request("DtsPNmIncap", "", one, "modify", kNewNote);
    const int flagsOf = one.index("obs_erva");
    // Works on a copy and runs the change at once, so valid is never altered and the reference to
    // one held by the lambda in value() is used while it is still alive.
    auto with = [&](const std::function<void(json&)>& change) {
        json body = valid;
        change(body);
        return body;
    };
    auto field = [&](const char* key, json value) {
        return with([=](json& b) { b["delta"]["fields"][flagsOf][key] = value; });
    };
    auto maxErrors = [&](json value) { return with([=](json& b) { b["maxErrors"] = value; }); };
    auto value = [&](const char* side, const char* column, json v) {
        return with([=, &one](json& b) { b["delta"]["records"][0][side][one.index(column)] = v; });
    };
    std::vector<Attack> attacks;
    // 3.0 is refused for being written as a float. 4294967299 cut to 32 bits would become 3, and
    // 18446744073709551615 would become -1.
    for (const json& bad :
         {json(3.0), json(1.5), json(1e30), json(-1), json(4294967299LL), json(18446744073709551615ULL)})
        attacks.push_back({"Flags", "admin", field("flags", bad), protocol::code::kBadRequest});
    for (const json& bad : {json(255.0), json(0.5), json(1e300), json(-1), json(9999999999LL)})
        attacks.push_back({"Size", "admin", field("size", bad), protocol::code::kBadRequest});
    // -1.0 is refused although -1 is the value in the valid request, which again shows that the
    // written form counts.
    for (const json& bad : {json(-1.0), json(2.5), json(1e30), json(99999999999LL), json(-2)})
        attacks.push_back({"MaxErrors", "admin", maxErrors(bad), protocol::code::kBadRequest});
    for (const json& bad : {json{{"i", 1.5}}, json{{"i", 1e3}}, json{{"i", 18446744073709551615ULL}}})
        attacks.push_back(
            {"TaggedInteger", "admin", value("new", "cas_cont", bad), protocol::code::kBadRequest});
    // 70000 is a proper integer but does not fit 16 bits. The bad values go in the old side, where
    // cod_empr helps to find the row, and must be answered as a bad request and not as a row that
    // was not found.
    for (const json& bad :
         {json{{"d", 1.5}}, json{{"d", 1e300}}, json{{"d", "nan"}}, json{{"d", "inf"}}, json{{"i", 70000}}})
        attacks.push_back(
            {"CompanyColumn", "admin", value("old", "cod_empr", bad), protocol::code::kBadRequest});
    // Here the "d" tag allows a double, but 6.5 is not whole and -1e19 lies below the 64-bit
    // range. 4294967296 cut to 32 bits would be stored as 0.
    for (const json& bad : {json{{"d", 6.5}}, json{{"d", -1e19}}, json{{"i", 4294967296LL}}})
        attacks.push_back(
            {"IntegerColumn", "admin", value("new", "cas_cont", bad), protocol::code::kBadRequest});
    expectRefused(attacks);

    // the same slots outside apply: a parameter and a method argument
    const Reply param = post(
        protocol::kPathRecords,
        json{{"provider", "DtsPNmIncap"},
             {"commandText", "select * from nm_incap where cod_empr = :c"},
             {"params", {{{"name", "c"}, {"type", "SmallInt"}, {"dir", "in"}, {"value", {{"i", 1.5}}}}}}},
        tokens_["admin"]);
    EXPECT_EQ(param.code(), protocol::code::kBadRequest);
    // A complete argument list for CalculoValor. The cases replace position 0, the company, or
    // position 5, the concept 1050; the remaining entries stay valid so that they cannot cause the
    // refusal.
    const json settlement =
        json::array({json{{"i", 1}}, json{{"d", 1001002.0}}, "C00003", json{{"d", 3000000.0}}, "IGE",
                     json{{"i", 1050}}, json{{"d", 10.0}}, json{{"t", "2026-03-02T00:00:00"}},
                     json{{"t", "2026-03-11T00:00:00"}}, "N", "N", json{{"i", 10}}, false});
    auto settlementWith = [&](int index, json value) {
        json values = settlement;
        values[index] = std::move(value);
        return json{{"method", "CalculoValor"}, {"args", {{{"a", values}}, nullptr}}};
    };
    // Hides the fixture's login() in this test. It builds the same call with the company left open
    // and does not send it.
    auto login = [](json company) {
        return json{
            {"method", "ProgramLogin"},
            {"args",
             {{{"a",
                {"", "admin", demoPassword().toStdString(), "C", company, "VPtolvex", "127.0.0.1", "HTTP"}}},
              {{"a", json::array()}},
              ""}}};
    };
    // 4294967298 cut to 32 bits would be 2, a company admin has, so a careless conversion would
    // succeed without notice; 2.5 truncated would give the same. The first case passes its value
    // directly, the next three inside a tagged list.
    const std::vector<std::pair<const char*, json>> calls{
        {"TaggedArgument", {{"method", "AsignaEmpresa"}, {"args", {{{"i", 2.5}}}}}},
        {"CompanyFraction", {{"method", "AsignaEmpresa"}, {"args", {{{"a", {{{"d", 2.5}}}}}}}}},
        {"CompanyHuge", {{"method", "AsignaEmpresa"}, {"args", {{{"a", {{{"d", 1e300}}}}}}}}},
        {"CompanyWide", {{"method", "AsignaEmpresa"}, {"args", {{{"a", {{{"i", 4294967298LL}}}}}}}}},
        {"SettlementCompany", settlementWith(0, {{"d", 1.5}})},
        {"SettlementConcept", settlementWith(5, {{"d", 1e20}})},
    };
    for (const auto& [name, body] : calls)
        EXPECT_EQ(post(protocol::kPathCall, body, tokens_["admin"]).code(), protocol::code::kBadRequest)
            << name;
    // Uses a session that was just opened, because admin's token has already logged in.
    EXPECT_EQ(post(protocol::kPathCall, login({{"d", -1e300}}), open()).code(), protocol::code::kBadRequest);
    // The good twins of the cases above: 2.0 and 1050.0 carry the same tag as the refused values
    // and are whole, so the calls are answered.
    EXPECT_EQ(post(protocol::kPathCall,
                   json{{"method", "AsignaEmpresa"}, {"args", {{{"a", {{{"d", 2.0}}}}}}}}, tokens_["admin"])
                  .status,
              200);
    EXPECT_EQ(post(protocol::kPathCall, settlementWith(5, {{"d", 1050.0}}), tokens_["admin"]).status, 200);

    // whole doubles in an integer column are taken as the integer they are
    expectApplied("admin", with([&](json& b) {
                      // The key in the old values is sent as 1.0 and has to find the row of
                      // company 1 all the same.
                      b["delta"]["records"][0]["old"][one.index("cod_empr")] = {{"d", 1.0}};
                      b["delta"]["records"][0]["new"][one.index("cas_cont")] = {{"d", 12.0}};
                  }));
    // Reads the column from the database itself, since a reply without errors would not show that
    // 12.0 was stored as 12.
    EXPECT_EQ(db().exec(QStringLiteral("SELECT cas_cont FROM nm_incap WHERE cod_empr = 1 AND rmt_inca = 6"))
                  .scalar()
                  .toInt(),
              12);
}

INSTANTIATE_TEST_SUITE_P(Engines, ApplyGuardTest, kBothEngines, engineLabel);

} // namespace
