// The server round trips of entering one new incapacity with every field rule live, once per engine:
// the look-ups the rules need (each asked once for the record), the server date once, one apply and a
// put only for a flag whose value changed by the time the next request leaves. The count is read from
// the server's log; time is not measured.
#include "platform/ui/ScriptedDialogs.h"
#include "tests/core/incapacity/IncapacityServer.h"
#include "tests/core/incapacity/IncapacityTestData.h"
#include "tests/core/incapacity/RecordingWindow.h"

#include <gtest/gtest.h>

using namespace incapacitytest;

namespace {

// The requests of a session in the server's log, by kind.
struct RoundTrips {
    int all = 0, records = 0, calls = 0, dateCalls = 0, puts = 0, applies = 0;
    QStringList lines;

    explicit RoundTrips(const QStringList& log) {
        for (const QString& line : log) {
            if (!line.contains(QLatin1String(" session=")))
                continue;
            ++all;
            lines << line;
            records += line.contains(QLatin1String(" records "));
            calls += line.contains(QLatin1String(" call "));
            dateCalls += line.contains(QLatin1String("method=BuscarFechaServidor"));
            puts += line.contains(QLatin1String(" put "));
            applies += line.contains(QLatin1String(" apply "));
        }
    }
};

class IncapacityRoundTripsTest : public ::testing::TestWithParam<testsupport::Backend> {
protected:
    void SetUp() override {
        server_ = std::make_unique<IncapacityServer>(GetParam());
        if (!server_->available())
            GTEST_SKIP() << server_->error().toStdString();
        ASSERT_TRUE(server_->ready()) << server_->error().toStdString();
        QString error;
        ASSERT_TRUE(server_->connect(window_.connection, QStringLiteral("admin"), &error))
            << error.toStdString();
        dtm_.setWindow(&window_);
        open(dtm_);
    }
    void TearDown() override {
        dtm_.setWindow(nullptr);
        dialogs_.verify();
    }

    // Appends, fills and posts one incapacity, mirroring the state as the window does; answers the
    // requests the server logged meanwhile.
    RoundTrips enterOne(const QString& number) {
        const int mark = server_->logMark();
        dtm_.QryNmIncap.Append();
        dtm_.FState = platform::dsInsert;
        fillValid(dtm_, number);
        dtm_.QryNmIncap.Post();
        dtm_.FState = platform::dsBrowse;
        return RoundTrips(server_->logLines().mid(mark));
    }

    platform::ScriptedDialogs dialogs_{[](const QString& m) { ADD_FAILURE() << m.toStdString(); }};
    std::unique_ptr<IncapacityServer> server_;
    RecordingWindow window_;
    TDtmNmIncap dtm_;
};

TEST_P(IncapacityRoundTripsTest, ANewIncapacityMakesNoMoreRoundTripsThanItsRulesNeed) {
    // the session's first entry also loads the company's lists and the employee's records and sends
    // each flag's first value; entering the same incapacity again (the first deleted) repeats none
    for (int entry = 1; entry <= 3; ++entry) {
        const RoundTrips r = enterOne(QStringLiteral("T-010%1").arg(entry));
        const std::string log = r.lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(r.applies, 1) << log;
        EXPECT_EQ(r.dateCalls, 1) << log; // the server date once per entry
        EXPECT_EQ(r.calls, r.dateCalls) << log;
        if (entry == 1) {
            // also the catalogues, the employee's name and calendar, and each flag's first value
            EXPECT_LE(r.all, 26) << log;
        } else {
            // the employee's contract and pay group, the pay period, the EPS account (once, though the
            // concept's type and the type typed again both ask for it), the concept's type, the
            // diagnosis, the number's uniqueness and the earlier incapacity
            EXPECT_LE(r.records, 8) << log;
            // every flag ends the entry where the entry before left it (Modificar goes up with the
            // state's default and down again before any request leaves)
            EXPECT_EQ(r.puts, 0) << log;
            EXPECT_LE(r.all, 10) << log;
        }
        dtm_.QryNmIncap.Delete();
    }
    EXPECT_EQ(dtm_.QryNmIncap.RecordCount(), 4);
}

INSTANTIATE_TEST_SUITE_P(Engines, IncapacityRoundTripsTest, ::testing::ValuesIn(testsupport::allBackends()),
                         testsupport::backendName);

} // namespace
