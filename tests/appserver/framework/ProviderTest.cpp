// Providers: reading with typed metadata and bound parameters, statements refused, company limits,
// and applies (numbering, audit stamps, optimistic conflicts, maxErrors).
#include "tests/appserver/framework/FrameworkFixture.h"

#include "platform/data/ClientDataSet.h"
#include "platform/data/Exceptions.h"
#include "platform/remote/Protocol.h"

#include <QDateTime>

#include <thread>

namespace {

using fixture::ServerTest;
using platform::FieldType;
namespace code = platform::protocol::code;

class Providers : public ServerTest {
protected:
    void seed() {
        const char* rows[] = {"INSERT INTO fx_incap (cod_empr, rmt_inca, cod_empl, num_dias, obs_erva, "
                              "fec_desd) VALUES (1, 1, 1001, 3, 'uno', '2026-01-05 00:00:00')",
                              "INSERT INTO fx_incap (cod_empr, rmt_inca, cod_empl, num_dias, obs_erva, "
                              "fec_desd) VALUES (1, 2, 1002, 1.5, 'dos', '2026-02-10 08:30:00')",
                              "INSERT INTO fx_incap (cod_empr, rmt_inca, cod_empl, num_dias, obs_erva, "
                              "fec_desd) VALUES (2, 1, 2001, 4, 'otra empresa', NULL)"};
        for (const char* sql : rows)
            ASSERT_TRUE(direct(QString::fromLatin1(sql)).ok) << sql;
    }

    platform::DataPacket open(platform::RemoteServer& client, int company = 1) {
        return client.getRecords(
            fixture::kProvider,
            QStringLiteral("select * from fx_incap where cod_empr = :cod_empr order by rmt_inca"),
            fixture::companyParam(company));
    }

    QString codeOf(platform::RemoteServer& client) const { return client.lastError().code; }
};

TEST_P(Providers, AnswersTypedMetadataKeysAndRows) {
    seed();
    auto client = login();
    const platform::DataPacket p = open(*client);
    ASSERT_EQ(p.rows.size(), 2);
    EXPECT_EQ(p.keyFields, (QStringList{QStringLiteral("cod_empr"), QStringLiteral("rmt_inca")}));
    const int empr = fixture::fieldIndex(p, QStringLiteral("cod_empr"));
    const int dias = fixture::fieldIndex(p, QStringLiteral("num_dias"));
    const int obs = fixture::fieldIndex(p, QStringLiteral("obs_erva"));
    const int desd = fixture::fieldIndex(p, QStringLiteral("fec_desd"));
    ASSERT_TRUE(empr >= 0 && dias >= 0 && obs >= 0 && desd >= 0);
    EXPECT_EQ(p.fields[empr].type, FieldType::SmallInt);
    EXPECT_TRUE(p.fields[empr].required);
    EXPECT_TRUE(p.fields[empr].providerFlags & platform::pfInKey);
    EXPECT_EQ(p.fields[empr].originTable, QStringLiteral("FX_INCAP"));
    EXPECT_EQ(p.fields[dias].type, FieldType::Float);
    EXPECT_EQ(p.fields[obs].type, FieldType::String);
    EXPECT_EQ(p.fields[obs].size, 255);
    EXPECT_EQ(p.fields[desd].type, FieldType::DateTime);
    EXPECT_EQ(p.rows[1][dias].toDouble(), 1.5);
    EXPECT_EQ(p.rows[1][desd].toDateTime(), QDateTime(QDate(2026, 2, 10), QTime(8, 30)));
    EXPECT_TRUE(platform::isNullValue(p.rows[0][fixture::fieldIndex(p, QStringLiteral("act_usua"))]));
}

TEST_P(Providers, LimitsCompanyKeyedRowsToTheUsersCompanies) {
    seed();
    auto client = login(QStringLiteral("ana"), {1});
    const auto all = client->getRecords(
        fixture::kProvider, QStringLiteral("select * from fx_incap order by cod_empr, rmt_inca"), {});
    ASSERT_EQ(all.rows.size(), 2);
    EXPECT_EQ(open(*client, 2).rows.size(), 0);
}

TEST_P(Providers, RunsTheFixedStatementInsteadOfTheClientText) {
    seed();
    auto client = login(QStringLiteral("ana"), {1, 2});
    const auto p = client->getRecords(QStringLiteral("DtsPFxFixed"), QStringLiteral("select * from fx_log"),
                                      fixture::companyParam(2));
    ASSERT_EQ(p.fields.size(), 2);
    ASSERT_EQ(p.rows.size(), 1);
    EXPECT_EQ(p.rows[0][0].toInt(), 2);
}

TEST_P(Providers, RefusesAMissingOrUnassignedParameter) {
    seed();
    auto client = login();
    EXPECT_THROW(client->getRecords(fixture::kProvider,
                                    QStringLiteral("select * from fx_incap where cod_empr = :cod_empr"), {}),
                 platform::EDatabaseError);
    EXPECT_EQ(codeOf(*client), QString::fromLatin1(code::kParameter));
    platform::ParamList unassigned{
        platform::ParamValue{QStringLiteral("cod_empr"), FieldType::SmallInt, QVariant()}};
    EXPECT_THROW(client->getRecords(fixture::kProvider,
                                    QStringLiteral("select * from fx_incap where cod_empr = :cod_empr"),
                                    unassigned),
                 platform::EDatabaseError);
    EXPECT_EQ(codeOf(*client), QString::fromLatin1(code::kParameter));
}

TEST_P(Providers, RefusesBatchesAndWritesThroughTemporal) {
    seed();
    auto client = login();
    for (const char* sql :
         {"select * from fx_incap; delete from fx_incap", "delete from fx_incap",
          "update fx_incap set obs_erva = 'x'", "insert into fx_log (ope_logb) values ('E')"}) {
        try {
            client->getRecords(QStringLiteral("DtsPTemporal"), QString::fromLatin1(sql), {});
            ADD_FAILURE() << "ran " << sql;
        } catch (const platform::EDatabaseError& e) {
            EXPECT_EQ(codeOf(*client), QString::fromLatin1(code::kStatement))
                << sql << " " << client->lastError().detail.toStdString();
            EXPECT_FALSE(e.message().isEmpty());
        }
    }
    EXPECT_EQ(direct(QStringLiteral("select count(*) from fx_incap")).scalar().toInt(), 3);
}

TEST_P(Providers, AppliesThroughTemporalOnlyToTheTableItsStatementReads) {
    auto client = login(QStringLiteral("ana"));
    const QString logStatement = QStringLiteral("SELECT * FROM FX_LOG WHERE 1 = 0");
    const platform::DataPacket empty = client->getRecords(QStringLiteral("DtsPTemporal"), logStatement, {});
    ASSERT_EQ(empty.rows.size(), 0);
    platform::Delta delta;
    delta.fields = empty.fields;
    platform::DeltaRecord rec;
    rec.kind = platform::UpdateKind::Insert;
    rec.newValues = {QStringLiteral("E"), QStringLiteral("ana"), QDateTime(QDate(2026, 5, 1), QTime(9, 0)),
                     QStringLiteral("detalle")};
    delta.records.push_back(rec);
    const platform::ApplyResult ok =
        client->applyUpdates(QStringLiteral("DtsPTemporal"), logStatement, delta, -1);
    EXPECT_EQ(ok.errorCount, 0);
    EXPECT_EQ(direct(QStringLiteral("select count(*) from fx_log")).scalar().toInt(), 1);

    delta.tableName = QStringLiteral("FX_INCAP"); // another table than the statement's
    EXPECT_THROW(client->applyUpdates(QStringLiteral("DtsPTemporal"), logStatement, delta, -1),
                 platform::EDatabaseError);
    delta.tableName.clear();
    EXPECT_THROW(client->applyUpdates(QStringLiteral("DtsPTemporal"),
                                      QStringLiteral("select * from fx_log l join fx_incap i on 1 = 1"),
                                      delta, -1),
                 platform::EDatabaseError);
    EXPECT_EQ(codeOf(*client), QString::fromLatin1(code::kStatement));
    EXPECT_EQ(direct(QStringLiteral("select count(*) from fx_log")).scalar().toInt(), 1);
}

TEST_P(Providers, NumbersInsertsAndStampsAuditColumns) {
    seed();
    auto client = login(QStringLiteral("ana"));
    const platform::DataPacket p = open(*client);
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const platform::ApplyResult r = client->applyUpdates(
        fixture::kProvider, {}, fixture::insertDelta(p, 1, 1003, QStringLiteral("nueva")), -1);
    ASSERT_EQ(r.errorCount, 0);
    ASSERT_EQ(r.assigned.size(), 1);
    QVariantMap assigned;
    for (const auto& [name, value] : r.assigned[0].values)
        assigned.insert(name, value);
    EXPECT_EQ(assigned.value(QStringLiteral("rmt_inca")).toInt(), 3);
    EXPECT_EQ(assigned.value(QStringLiteral("act_usua")).toString(), QStringLiteral("ana"));
    EXPECT_GE(assigned.value(QStringLiteral("act_hora")).toDateTime(), before);
    const auto row =
        direct(QStringLiteral("select act_usua, obs_erva from fx_incap where cod_empr = 1 and rmt_inca = 3"));
    ASSERT_EQ(row.rows.size(), 1);
    EXPECT_EQ(row.rows[0][0].toString(), QStringLiteral("ana"));
    EXPECT_EQ(row.rows[0][1].toString(), QStringLiteral("nueva"));
}

TEST_P(Providers, RefusesChangesToAnotherUsersCompany) {
    seed();
    auto client = login(QStringLiteral("ana"), {1});
    const platform::DataPacket p = open(*client);
    EXPECT_THROW(client->applyUpdates(fixture::kProvider, {},
                                      fixture::insertDelta(p, 2, 2002, QStringLiteral("x")), -1),
                 platform::EDatabaseError);
    EXPECT_EQ(codeOf(*client), QString::fromLatin1(code::kRights));
    EXPECT_EQ(direct(QStringLiteral("select count(*) from fx_incap where cod_empr = 2")).scalar().toInt(), 1);
}

TEST_P(Providers, SecondConflictingApplyGetsARecordErrorAndTheFirstStands) {
    seed();
    auto first = login(QStringLiteral("ana"));
    auto second = login(QStringLiteral("luis"));
    const platform::DataPacket a = open(*first);
    const platform::DataPacket b = open(*second);
    // luis's datasets read the row before ana writes it: their edits will be stale too
    struct Stale {
        platform::TReconcileAction action;
        std::unique_ptr<platform::ClientDataSet> data = std::make_unique<platform::ClientDataSet>();
    };
    Stale stale[] = {{platform::raRefresh}, {platform::raMerge}};
    for (Stale& s : stale) {
        s.data->setProvider(second.get());
        s.data->setProviderName(fixture::kProvider);
        s.data->setCommandText(QStringLiteral("select * from fx_incap where cod_empr = 1 order by rmt_inca"));
        s.data->Open();
    }
    const platform::ApplyResult won = first->applyUpdates(
        fixture::kProvider, {},
        fixture::modifyDelta(a, 0, QStringLiteral("obs_erva"), QStringLiteral("de ana")), -1);
    ASSERT_EQ(won.errorCount, 0);
    const platform::ApplyResult lost = second->applyUpdates(
        fixture::kProvider, {},
        fixture::modifyDelta(b, 0, QStringLiteral("obs_erva"), QStringLiteral("de luis")), -1);
    ASSERT_EQ(lost.errorCount, 1);
    EXPECT_EQ(lost.errors[0].recordIndex, 0);
    EXPECT_EQ(lost.errors[0].code, QString::fromLatin1(code::kRecordChanged));
    EXPECT_TRUE(lost.errors[0].message.contains(QStringLiteral("obs_erva")));
    const int obs = fixture::fieldIndex(b, QStringLiteral("obs_erva"));
    ASSERT_GT(lost.errors[0].currentValues.size(), obs);
    EXPECT_EQ(lost.errors[0].currentValues[obs].toString(), QStringLiteral("de ana"));
    EXPECT_EQ(
        direct(QStringLiteral("select obs_erva, act_usua from fx_incap where cod_empr = 1 and rmt_inca = 1"))
            .rows.value(0),
        (QVariantList{QStringLiteral("de ana"), QStringLiteral("ana")}));
    // the delta carried a few fields; the row as it is now comes whole, onto every field of the client
    const platform::DataPacket now = open(*second);
    ASSERT_EQ(lost.errors[0].currentValues.size(), b.fields.size());
    for (int f = 0; f < b.fields.size(); ++f)
        EXPECT_EQ(lost.errors[0].currentValues[f], now.rows[0][f]) << b.fields[f].name.toStdString();

    // a dataset's stale edit: refresh takes the server's row whole, merge keeps only the edit of its own
    for (Stale& s : stale) {
        platform::ClientDataSet& data = *s.data;
        data.OnReconcileError = [&s](platform::ClientDataSet&, platform::EReconcileError& e,
                                     platform::UpdateKind, platform::TReconcileAction& action) {
            EXPECT_EQ(e.code(), QString::fromLatin1(code::kRecordChanged));
            action = s.action;
        };
        data.First();
        data.Edit();
        data.FieldByName(QStringLiteral("obs_erva")).setAsString(QStringLiteral("de luis"));
        data.Post();
        EXPECT_EQ(data.ApplyUpdates(-1), 1);
        ASSERT_TRUE(data.Locate(QStringLiteral("cod_empr;rmt_inca"), QVariantList{1, 1}));
        for (int f = 0; f < now.fields.size(); ++f) {
            const QString name = now.fields[f].name;
            const QVariant want = s.action == platform::raMerge && name == QLatin1String("obs_erva")
                                      ? QVariant(QStringLiteral("de luis"))
                                      : now.rows[0][f];
            const QVariant got = data.FieldByName(name).Value();
            EXPECT_EQ(platform::isNullValue(got), platform::isNullValue(want)) << name.toStdString();
            if (!platform::isNullValue(want)) {
                EXPECT_EQ(got, want) << name.toStdString();
            }
        }
        EXPECT_EQ(data.ChangeCount(), s.action == platform::raMerge ? 1 : 0);
    }
}

TEST_P(Providers, EditOfAnotherColumnPassesTheOptimisticCheck) {
    seed();
    auto first = login(QStringLiteral("ana"));
    auto second = login(QStringLiteral("luis"));
    const platform::DataPacket a = open(*first);
    const platform::DataPacket b = open(*second);
    ASSERT_EQ(
        first
            ->applyUpdates(fixture::kProvider, {},
                           fixture::modifyDelta(a, 0, QStringLiteral("obs_erva"), QStringLiteral("nota")), -1)
            .errorCount,
        0);
    const auto r = second->applyUpdates(
        fixture::kProvider, {},
        fixture::modifyDelta(b, 0, QStringLiteral("fec_desd"), QDateTime(QDate(2026, 1, 6), QTime(0, 0))),
        -1);
    EXPECT_EQ(r.errorCount, 0);
    const auto row =
        direct(QStringLiteral("select obs_erva from fx_incap where cod_empr = 1 and rmt_inca = 1"));
    EXPECT_EQ(row.scalar().toString(), QStringLiteral("nota"));
}

TEST_P(Providers, OneRecordTheDatabaseRefusesLeavesTheRowAsItWasAndTheSessionGoesOn) {
    // a one-record edit runs as one statement in autocommit: refused whole, nothing left open
    seed();
    auto client = login();
    const platform::DataPacket p = open(*client);
    platform::Delta d = fixture::modifyDelta(p, 0, QStringLiteral("obs_erva"), QStringLiteral("a medias"));
    d.records[0].newValues[fixture::fieldIndex(p, QStringLiteral("cod_empl"))] = platform::nullValue();
    const auto refused = client->applyUpdates(fixture::kProvider, {}, d, -1);
    ASSERT_EQ(refused.errorCount, 1);
    EXPECT_EQ(refused.errors[0].recordIndex, 0);
    EXPECT_EQ(refused.errors[0].code, QString::fromLatin1(code::kRecordRejected));
    EXPECT_FALSE(refused.errors[0].message.isEmpty());
    const QString row =
        QStringLiteral("select obs_erva, cod_empl from fx_incap where cod_empr = 1 and rmt_inca = 1");
    EXPECT_EQ(direct(row).rows.value(0), (QVariantList{QStringLiteral("uno"), 1001.0}));
    const auto next = client->applyUpdates(
        fixture::kProvider, {},
        fixture::modifyDelta(p, 0, QStringLiteral("obs_erva"), QStringLiteral("entera")), -1);
    EXPECT_EQ(next.errorCount, 0);
    EXPECT_EQ(direct(row).rows.value(0).value(0).toString(), QStringLiteral("entera"));
}

TEST_P(Providers, DeleteOfAVanishedRowIsARecordError) {
    seed();
    auto client = login();
    const platform::DataPacket p = open(*client);
    ASSERT_TRUE(direct(QStringLiteral("delete from fx_incap where cod_empr = 1 and rmt_inca = 2")).ok);
    platform::Delta d = fixture::modifyDelta(p, 1, QStringLiteral("obs_erva"), QStringLiteral("x"));
    d.records[0].kind = platform::UpdateKind::Delete;
    d.records[0].newValues.clear();
    const auto r = client->applyUpdates(fixture::kProvider, {}, d, -1);
    ASSERT_EQ(r.errorCount, 1);
    EXPECT_EQ(r.errors[0].code, QString::fromLatin1(code::kRecordNotFound));
}

TEST_P(Providers, RollsBackEverythingWhenErrorsExceedMaxErrors) {
    seed();
    auto client = login();
    const platform::DataPacket p = open(*client);
    platform::Delta d = fixture::modifyDelta(p, 0, QStringLiteral("obs_erva"), QStringLiteral("cambiado"));
    platform::Delta gone = fixture::modifyDelta(p, 1, QStringLiteral("obs_erva"), QStringLiteral("perdido"));
    gone.records[0].oldValues[fixture::fieldIndex(p, QStringLiteral("rmt_inca"))] = 99;
    d.records.push_back(gone.records[0]);
    const auto strict = client->applyUpdates(fixture::kProvider, {}, d, 0);
    EXPECT_EQ(strict.errorCount, 1);
    EXPECT_EQ(direct(QStringLiteral("select obs_erva from fx_incap where cod_empr = 1 and rmt_inca = 1"))
                  .scalar()
                  .toString(),
              QStringLiteral("uno"));
    const auto lenient = client->applyUpdates(fixture::kProvider, {}, d, -1);
    EXPECT_EQ(lenient.errorCount, 1);
    EXPECT_EQ(lenient.errors[0].recordIndex, 1);
    EXPECT_EQ(direct(QStringLiteral("select obs_erva from fx_incap where cod_empr = 1 and rmt_inca = 1"))
                  .scalar()
                  .toString(),
              QStringLiteral("cambiado"));
}

TEST_P(Providers, ConcurrentInsertsGetDistinctNumbers) {
    seed();
    constexpr int kClients = 6;
    constexpr int kInsertsEach = 8;
    std::vector<std::thread> threads;
    std::vector<QList<int>> numbers(kClients);
    std::atomic<int> failures{0};
    for (int t = 0; t < kClients; ++t) {
        threads.emplace_back([&, t] {
            try {
                auto client = login(QStringLiteral("u%1").arg(t));
                const platform::DataPacket p = open(*client);
                for (int i = 0; i < kInsertsEach; ++i) {
                    const auto r =
                        client->applyUpdates(fixture::kProvider, {},
                                             fixture::insertDelta(p, 1, 5000 + t, QStringLiteral("c")), -1);
                    if (r.errorCount != 0 || r.assigned.isEmpty()) {
                        ++failures;
                        continue;
                    }
                    for (const auto& [name, value] : r.assigned[0].values) {
                        if (name == QLatin1String("rmt_inca"))
                            numbers[t].push_back(value.toInt());
                    }
                }
            } catch (const std::exception& e) {
                ++failures;
            }
        });
    }
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(failures.load(), 0);
    QSet<int> distinct;
    int total = 0;
    for (const auto& list : numbers) {
        total += int(list.size());
        for (int n : list)
            distinct.insert(n);
    }
    EXPECT_EQ(total, kClients * kInsertsEach);
    EXPECT_EQ(distinct.size(), total);
    EXPECT_EQ(direct(QStringLiteral("select count(*) from fx_incap where cod_empr = 1")).scalar().toInt(),
              2 + total);
}

INSTANTIATE_TEST_SUITE_P(Backends, Providers, testing::ValuesIn(testsupport::allBackends()),
                         testsupport::backendName);

} // namespace
