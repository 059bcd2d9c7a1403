// Applies whose statements are kept per shape (table, fields written, NULL originals, the session's
// companies) and reused: a kept statement never carries a check, a company list or a column name of
// another shape or of a schema that has changed. ApplyService runs in-process on its own connection,
// as a worker does, so every apply of a test meets the statements the earlier ones kept.
#include "tests/appserver/framework/FrameworkFixture.h"

#include "appserver/ApplyService.h"
#include "platform/remote/Protocol.h"

namespace {

using fixture::ServerTest;
namespace code = platform::protocol::code;

class ApplyShapes : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const char* sql :
             {"INSERT INTO fx_incap (cod_empr, rmt_inca, cod_empl, obs_erva) VALUES (1, 1, 1001, 'uno')",
              "INSERT INTO fx_incap (cod_empr, rmt_inca, cod_empl, obs_erva) VALUES (1, 2, 1002, NULL)",
              "INSERT INTO fx_incap (cod_empr, rmt_inca, cod_empl, obs_erva) VALUES (2, 1, 2001, 'otra')"})
            ASSERT_TRUE(direct(QString::fromLatin1(sql)).ok) << sql;
        QString error;
        db_ = appserver::Database::open(database_->config(), QStringLiteral("shape-apply"), &error);
        ASSERT_TRUE(db_) << error.toStdString();
        session_.authenticated = true;
        session_.userCode = QStringLiteral("ana");
        session_.rights = QStringLiteral("1DSSSSSSSSS0");
        session_.companies = {1};
        provider_.name = QStringLiteral("DtsPFxShapes");
        provider_.mainTable = QStringLiteral("FX_INCAP");
        provider_.keyFields = {QStringLiteral("cod_empr"), QStringLiteral("rmt_inca")};
        provider_.companyColumn = QStringLiteral("cod_empr");
    }

    // A modify of one row: the fields named, with their originals and new values (invalid: unchanged).
    struct Change {
        QString field;
        QVariant old;
        QVariant now;
    };
    static platform::Delta modify(const QVector<Change>& changes) {
        platform::Delta delta;
        delta.tableName = QStringLiteral("FX_INCAP");
        platform::DeltaRecord rec;
        rec.kind = platform::UpdateKind::Modify;
        for (const Change& c : changes) {
            platform::FieldDef f;
            f.name = c.field;
            delta.fields.push_back(f);
            rec.oldValues.push_back(c.old);
            rec.newValues.push_back(c.now);
        }
        delta.records.push_back(rec);
        return delta;
    }

    platform::ApplyResult apply(const platform::Delta& delta) {
        return appserver::ApplyService::apply(session_, *db_, provider_, {}, delta, -1);
    }

    QVariant note(int company, int sequence) {
        return direct(QStringLiteral("select obs_erva from fx_incap where cod_empr = %1 and rmt_inca = %2")
                          .arg(company)
                          .arg(sequence))
            .scalar();
    }

    std::unique_ptr<appserver::Database> db_;
    appserver::Session session_;
    appserver::ProviderDef provider_;
};

QString codeOf(const platform::ApplyResult& r) {
    return r.errors.isEmpty() ? QString() : r.errors[0].code;
}

TEST_P(ApplyShapes, ANullOriginalAndAValueOriginalOfOneFieldEachKeepTheirCheck) {
    const auto edit = [](int sequence, const QVariant& old, const QString& now) {
        return modify({{QStringLiteral("cod_empr"), 1, {}},
                       {QStringLiteral("rmt_inca"), sequence, {}},
                       {QStringLiteral("obs_erva"), old, now}});
    };
    // the same field written twice with a value original, then twice with a NULL one, then again
    ASSERT_EQ(apply(edit(1, QStringLiteral("uno"), QStringLiteral("a"))).errorCount, 0);
    ASSERT_EQ(apply(edit(2, platform::nullValue(), QStringLiteral("b"))).errorCount, 0);
    EXPECT_EQ(note(1, 1).toString(), QStringLiteral("a"));
    EXPECT_EQ(note(1, 2).toString(), QStringLiteral("b"));
    // stale originals of either shape are refused, whichever shape ran last
    const auto staleNull = apply(edit(2, platform::nullValue(), QStringLiteral("c")));
    EXPECT_EQ(codeOf(staleNull), QString::fromLatin1(code::kRecordChanged));
    const auto staleValue = apply(edit(1, QStringLiteral("uno"), QStringLiteral("d")));
    EXPECT_EQ(codeOf(staleValue), QString::fromLatin1(code::kRecordChanged));
    const auto nullForAValue = apply(edit(1, platform::nullValue(), QStringLiteral("e")));
    EXPECT_EQ(codeOf(nullForAValue), QString::fromLatin1(code::kRecordChanged));
    EXPECT_EQ(note(1, 1).toString(), QStringLiteral("a"));
    EXPECT_EQ(note(1, 2).toString(), QStringLiteral("b"));
    // current originals pass again on the kept statements
    EXPECT_EQ(apply(edit(2, QStringLiteral("b"), QStringLiteral("f"))).errorCount, 0);
    EXPECT_EQ(apply(edit(1, QStringLiteral("a"), QStringLiteral("g"))).errorCount, 0);
    EXPECT_EQ(note(1, 2).toString(), QStringLiteral("f"));
    EXPECT_EQ(note(1, 1).toString(), QStringLiteral("g"));
}

TEST_P(ApplyShapes, ASessionWhoseCompaniesChangedWritesOnlyTheRowsOfItsNewCompanies) {
    // found by the sequence alone: only the company condition tells the two rows numbered 1 apart
    provider_.keyFields = {QStringLiteral("rmt_inca")};
    const auto edit = [](const QVariant& old, const QString& now) {
        return modify({{QStringLiteral("rmt_inca"), 1, {}}, {QStringLiteral("obs_erva"), old, now}});
    };
    ASSERT_EQ(apply(edit(QStringLiteral("uno"), QStringLiteral("de la 1"))).errorCount, 0);
    session_.companies = {2};
    ASSERT_EQ(apply(edit(QStringLiteral("otra"), QStringLiteral("de la 2"))).errorCount, 0);
    EXPECT_EQ(note(1, 1).toString(), QStringLiteral("de la 1"));
    EXPECT_EQ(note(2, 1).toString(), QStringLiteral("de la 2"));
    session_.companies = {};
    const auto none = apply(edit(QStringLiteral("de la 2"), QStringLiteral("de nadie")));
    EXPECT_EQ(codeOf(none), QString::fromLatin1(code::kRecordNotFound));
    EXPECT_EQ(note(2, 1).toString(), QStringLiteral("de la 2"));
}

TEST_P(ApplyShapes, ARecordKeyedByItsCompanyWritesThatCompanysRowOnTheKeptStatement) {
    // the row's company is bound per record (not the session's list): one kept statement serves
    // both companies, and a company outside the session's is refused before anything is written
    session_.companies = {1, 2};
    const auto edit = [](int company, const QVariant& old, const QString& now) {
        return modify({{QStringLiteral("cod_empr"), company, {}},
                       {QStringLiteral("rmt_inca"), 1, {}},
                       {QStringLiteral("obs_erva"), old, now}});
    };
    ASSERT_EQ(apply(edit(1, QStringLiteral("uno"), QStringLiteral("a la 1"))).errorCount, 0);
    ASSERT_EQ(apply(edit(2, QStringLiteral("otra"), QStringLiteral("a la 2"))).errorCount, 0);
    ASSERT_EQ(apply(edit(1, QStringLiteral("a la 1"), QStringLiteral("otra vez"))).errorCount, 0);
    EXPECT_EQ(note(1, 1).toString(), QStringLiteral("otra vez"));
    EXPECT_EQ(note(2, 1).toString(), QStringLiteral("a la 2"));
    ASSERT_TRUE(
        direct(
            QStringLiteral(
                "INSERT INTO fx_incap (cod_empr, rmt_inca, cod_empl, obs_erva) VALUES (3, 1, 3001, 'ajena')"))
            .ok);
    EXPECT_THROW(apply(edit(3, QStringLiteral("ajena"), QStringLiteral("no"))), appserver::ServerError);
    EXPECT_EQ(note(3, 1).toString(), QStringLiteral("ajena"));
    // the session's companies change: a record of a company it no longer has is refused
    session_.companies = {2};
    EXPECT_THROW(apply(edit(1, QStringLiteral("otra vez"), QStringLiteral("no"))), appserver::ServerError);
    EXPECT_EQ(apply(edit(2, QStringLiteral("a la 2"), QStringLiteral("sola"))).errorCount, 0);
    EXPECT_EQ(note(1, 1).toString(), QStringLiteral("otra vez"));
    EXPECT_EQ(note(2, 1).toString(), QStringLiteral("sola"));
}

TEST_P(ApplyShapes, TextsOfEveryWidthAreStoredAndComparedAsTheyWere) {
    // one, two, three and four bytes of UTF-8 (a surrogate pair in UTF-16), an empty text: each is
    // written, then found again as the next edit's original
    const QString texts[] = {QStringLiteral("plano"), QStringLiteral("año ñandú"),
                             QString::fromUtf16(u"\u20ac \u4e2d\u6587"),
                             QString::fromUtf16(u"cara \U0001F600"), QString(QLatin1String(""))};
    QVariant old = QStringLiteral("uno");
    for (const QString& text : texts) {
        const auto r = apply(modify({{QStringLiteral("cod_empr"), 1, {}},
                                     {QStringLiteral("rmt_inca"), 1, {}},
                                     {QStringLiteral("obs_erva"), old, text}}));
        ASSERT_EQ(r.errorCount, 0) << text.toStdString() << " " << codeOf(r).toStdString();
        EXPECT_EQ(note(1, 1).toString(), text) << text.toStdString();
        old = text;
    }
}

TEST_P(ApplyShapes, AColumnRenamedOnAnotherConnectionIsWrittenByItsNewName) {
    const auto edit = [](const QString& field, const QVariant& old, const QString& now) {
        return modify(
            {{QStringLiteral("cod_empr"), 1, {}}, {QStringLiteral("rmt_inca"), 1, {}}, {field, old, now}});
    };
    ASSERT_EQ(
        apply(edit(QStringLiteral("obs_erva"), QStringLiteral("uno"), QStringLiteral("antes"))).errorCount,
        0);
    // same table, same field and column positions: only the column's name differs from the kept shape
    QString error;
    auto other = appserver::Database::open(database_->config(), QStringLiteral("shape-schema"), &error);
    ASSERT_TRUE(other) << error.toStdString();
    const appserver::SqlOutcome renamed =
        other->runScript(QStringLiteral("ALTER TABLE fx_incap RENAME COLUMN obs_erva TO obs_nota;"));
    ASSERT_TRUE(renamed.ok) << renamed.error.toStdString();
    const auto after =
        apply(edit(QStringLiteral("obs_nota"), QStringLiteral("antes"), QStringLiteral("después")));
    EXPECT_EQ(after.errorCount, 0) << (after.errors.isEmpty() ? std::string()
                                                              : after.errors[0].detail.toStdString());
    EXPECT_EQ(
        direct(QStringLiteral("select obs_nota from fx_incap where cod_empr = 1 and rmt_inca = 1")).scalar(),
        QStringLiteral("después"));
}

INSTANTIATE_TEST_SUITE_P(Backends, ApplyShapes, testing::ValuesIn(testsupport::allBackends()),
                         testsupport::backendName);

} // namespace
