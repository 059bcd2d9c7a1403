// The post-error translation of QryNmIncap and the data module without a window: the ATEP start-date
// error clears the record's dates after an error box, any other error comes back as a general error.
#include "core/incapacity/IncapacityMessages.h"
#include "core/incapacity/TDtmNmIncap.h"
#include "platform/ui/ScriptedDialogs.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

// The field rules need the server; these cases look at the record events alone.
void detachFieldRules(TDtmNmIncap& dtm) {
    for (platform::Field* f : dtm.QryNmIncap.Fields()) {
        f->OnValidate = nullptr;
        f->OnChange = nullptr;
    }
    dtm.QryNmIncap.OnCalcFields = nullptr;
}

class IncapacityPostErrorTest : public ::testing::Test {
protected:
    void SetUp() override {
        detachFieldRules(dtm_);
        dtm_.QryNmIncap.CreateDataSet();
        dtm_.QryNmIncap.Append();
        for (const char* name : {"fec_desd", "fec_hast", "fec_inic"})
            field(name).setValue(QDateTime(QDate(2026, 3, 2), QTime(0, 0)));
    }
    platform::Field& field(const char* name) {
        return dtm_.QryNmIncap.FieldByName(QString::fromLatin1(name));
    }

    platform::ScriptedDialogs dialogs_{[](const QString& m) { ADD_FAILURE() << m.toStdString(); }};
    TDtmNmIncap dtm_;
};

TEST_F(IncapacityPostErrorTest, TheAtepStartDateErrorClearsTheDatesAndKeepsTheDefaultAction) {
    const QString text = QStringLiteral("Error: ") + incapacitymessages::fechaDesdeMenorAtep().toUpper();
    dialogs_.expectMessage(text);
    platform::EDatabaseError error(text);
    platform::TDataAction action = platform::daFail;
    dtm_.QryNmIncapPostError(dtm_.QryNmIncap, error, action);
    EXPECT_EQ(action, platform::daFail);
    EXPECT_TRUE(field("fec_desd").IsNull());
    EXPECT_TRUE(field("fec_hast").IsNull());
    EXPECT_TRUE(field("fec_inic").IsNull());
}

TEST_F(IncapacityPostErrorTest, AnyOtherErrorIsRaisedAgainAsAGeneralError) {
    // the comparison is case-sensitive: the text in its own letter case is not the ATEP error
    for (const QString& text :
         {QStringLiteral("Campo requerido"), incapacitymessages::fechaDesdeMenorAtep()}) {
        platform::EDatabaseError error(text);
        platform::TDataAction action = platform::daFail;
        try {
            dtm_.QryNmIncapPostError(dtm_.QryNmIncap, error, action);
            ADD_FAILURE() << "not raised";
        } catch (const platform::Exception& e) {
            EXPECT_EQ(e.message(), text);
            EXPECT_STREQ(e.className(), "Exception");
        }
        EXPECT_FALSE(field("fec_desd").IsNull());
    }
}

TEST(IncapacityWithoutWindowTest, ANewRecordTakesItsDefaultsWithoutAWindowOrServer) {
    TDtmNmIncap dtm;
    detachFieldRules(dtm);
    dtm.QryNmIncap.CreateDataSet();
    dtm.QryNmIncap.Append();
    EXPECT_EQ(dtm.QryNmIncap.FieldByName(QStringLiteral("EST_INCA")).AsString(), QStringLiteral("A"));
    EXPECT_EQ(dtm.QryNmIncap.FieldByName(QStringLiteral("cod_empr")).AsInteger(), 0);
    EXPECT_EQ(dtm.QryNmIncap.FieldByName(QStringLiteral("ind_pago")).AsString(), QStringLiteral("S"));
    EXPECT_EQ(TDtmNmIncap::instance(), &dtm);
}

} // namespace
