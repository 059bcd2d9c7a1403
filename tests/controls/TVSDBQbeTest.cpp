/*
 * Drives TVSDBQbe from the click to the statement that reaches the provider, with a scripted form
 * in place of the dialog and a fake provider in place of the server. A click captures the base
 * statement, offers the dataset's fields to the form and, if the form accepts, reopens the dataset
 * with the company condition and the form's condition added. Tests that need only a part call
 * Inicializar first, then GenerarCampos, Vquery or VqueryJoin. The fixture clears the provider's
 * record after its own open, so the recorded statements are the button's.
 */
#include "FakeProvider.h"

#include "controls/Messages.h"
#include "controls/qbe/ExampleFormOpener.h"
#include "controls/qbe/TVSDBQbe.h"
#include "core/QClientDataSet.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Field.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using controls::ExampleFormOpener;
using controls::ExampleFormRequest;
using controls::TArCampos;
using controls::TVSDBQbe;
using controls_test::column;
using controls_test::FakeProvider;
using platform::FieldType;

namespace {

// The form, answered by the test.
class ScriptedForm : public ExampleFormOpener {
public:
    // Plays the user: it may change the request and returns true to accept. Left unset, the form
    // counts as cancelled.
    std::function<bool(ExampleFormRequest&)> answer;
    ExampleFormRequest seen; // the request as the button handed it over
    int calls = 0;

    bool FboGn_LlamarQBE(ExampleFormRequest& request) override {
        ++calls;
        // Copied before the answer runs, so seen shows what the button offered and not what the
        // script changed.
        seen = request;
        return answer ? answer(request) : false;
    }
};

// The expression of the offered field named name; the form writes it back on accept.
void typeExpression(ExampleFormRequest& request, const QString& name, const QString& expression) {
    // The entries are taken by reference so that the text lands in the request itself. Case is
    // ignored because the dataset names its fields in lower case while the tests ask for NUM_DIAS.
    // An unknown name changes nothing.
    for (TArCampos& entry : request.Campos) {
        if (entry.lStNombCampo.compare(name, Qt::CaseInsensitive) == 0)
            entry.lStValoCampo = expression;
    }
}

QStringList offeredNames(const TVSDBQbe& button) {
    QStringList names;
    for (const TArCampos& entry : button.gArCampos())
        names.append(entry.lStNombCampo);
    return names;
}

// Gives every test an open dataset with one row, connected to a button and a scripted form. The
// form is shared with the button, so a test can change its answer between clicks.
class TVSDBQbeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The columns are picked to meet the offering rules: company, GUID, blob and audit columns
        // beside ordinary ones. The row below must list its values in this same order.
        provider.packet.fields = {
            column("cod_empr", FieldType::Integer),    column("cod_empl", FieldType::Integer),
            column("num_dias", FieldType::Integer),    column("nom_empl", FieldType::String, 40),
            column("fec_desd", FieldType::Date),       column("obs_inca", FieldType::Memo),
            column("cas_cont", FieldType::Integer),    column("adj_guid", FieldType::String, 38),
            column("fot_empl", FieldType::Blob),       column("vlr_inca", FieldType::Float),
            column("act_usua", FieldType::String, 10), column("act_hora", FieldType::DateTime),
            column("act_esta", FieldType::String, 1)};
        provider.packet.rows = {{5, 77, 3, QStringLiteral("ANA"), QDateTime(QDate(2024, 1, 2), QTime(0, 0)),
                                 QStringLiteral("x"), 0, QString(), QByteArray(), 10.5, QStringLiteral("ADM"),
                                 QDateTime(QDate(2024, 1, 2), QTime(8, 0)), QStringLiteral("A")}};
        open(QStringLiteral("SELECT * FROM NM_INCAP"));
        button.setDataset(&cds);
        button.setFormOpener(form);
    }

    // Replaces the dataset's statement and opens it. The record is cleared last, so that an empty
    // provider.statements later proves that the button ran nothing.
    void open(const QString& sql) {
        cds.Close();
        cds.setProvider(&provider);
        cds.setProviderName(QStringLiteral("DtsPNmIncap"));
        cds.setCommandText(sql);
        cds.Open();
        provider.statements.clear();
    }

    // Members are destroyed in reverse order: the button goes before the dataset it points to, and
    // the dataset before its provider. Keep this order.
    FakeProvider provider;
    platform::ClientDataSet cds;
    TVSDBQbe button;
    std::shared_ptr<ScriptedForm> form = std::make_shared<ScriptedForm>();
};

TEST_F(TVSDBQbeTest, RunsTheFormConditionAfterTheCompanyCondition) {
    button.FCodEmpr = QStringLiteral("5");
    form->answer = [](ExampleFormRequest& request) {
        // The typed expression is only remembered for the next opening; the text that reaches the
        // SQL is Resultado.
        typeExpression(request, QStringLiteral("NUM_DIAS"), QStringLiteral("3"));
        request.Resultado += QStringLiteral(" and (NM_INCAP.NUM_DIAS=3)");
        return true;
    };
    button.Click();
    ASSERT_EQ(form->calls, 1);
    // Company 5 already supplies the WHERE, so the form is told to open its condition with "and".
    EXPECT_FALSE(form->seen.SinWhere);
    EXPECT_EQ(form->seen.Tabla, QStringLiteral("NM_INCAP"));
    EXPECT_EQ(provider.last(),
              QStringLiteral("SELECT * FROM NM_INCAP WHERE COD_EMPR = 5 and (NM_INCAP.NUM_DIAS=3)"));
    EXPECT_TRUE(cds.Active());
}

TEST_F(TVSDBQbeTest, OffersVisibleStoredFieldsWithTheirTypeLetters) {
    button.Inicializar(false);
    button.GenerarCampos();
    QStringList letters;
    for (const TArCampos& entry : button.gArCampos())
        letters.append(entry.lStNombCampo + u'=' + entry.lStTipoCampo);
    // No company column, no GUID, no blob, no audit columns; the visible CAS_CONT is offered.
    EXPECT_EQ(letters, QStringList({"cod_empl=I", "num_dias=I", "nom_empl=S", "fec_desd=D", "obs_inca=M",
                                    "cas_cont=I", "vlr_inca=I"}));
    // Of the 13 columns, the company, the GUID, the blob and the three audit columns drop out,
    // which leaves 7. The float column also carries the letter I.
    EXPECT_EQ(button.gSiCantCampos(), 7);
}

TEST_F(TVSDBQbeTest, OffersAuditColumnsOnlyToAnAuditor) {
    button.Inicializar(true);
    button.GenerarCampos();
    EXPECT_TRUE(offeredNames(button).contains(QStringLiteral("act_usua")));
    EXPECT_TRUE(offeredNames(button).contains(QStringLiteral("act_esta")));
    // The argument of Inicializar decides about the audit columns, and GenerarCampos has to run
    // again before the offered list follows it.
    button.Inicializar(false);
    button.GenerarCampos();
    EXPECT_FALSE(offeredNames(button).contains(QStringLiteral("act_hora")));
}

TEST_F(TVSDBQbeTest, OffersTheCompanyColumnWhenRefreshing) {
    // Refreshing lifts the rule that hides the company column, which then comes first because the
    // fields keep the dataset's order.
    button.setRefrescar(true);
    button.Inicializar(false);
    button.GenerarCampos();
    EXPECT_EQ(offeredNames(button).value(0), QStringLiteral("cod_empr"));
}

TEST_F(TVSDBQbeTest, OffersAVisibleCasContEvenWhenExcludedAndNeverAnInvisibleOne) {
    button.setExcluirCampos({QStringLiteral("cas_cont"), QStringLiteral("NOM_EMPL")});
    button.Inicializar(false);
    button.GenerarCampos();
    EXPECT_TRUE(offeredNames(button).contains(QStringLiteral("cas_cont")));
    EXPECT_FALSE(offeredNames(button).contains(QStringLiteral("nom_empl")));
    // GenerarCampos edits the exclusion list itself: the visible cas_cont was taken out of it.
    // NOM_EMPL stays and matches the field nom_empl regardless of case.
    EXPECT_EQ(button.ExcluirCampos(), QStringList({QStringLiteral("NOM_EMPL")}));

    // Once the field is invisible, the next GenerarCampos drops it and writes CAS_CONT into the
    // exclusion list.
    cds.FieldByName(QStringLiteral("cas_cont")).setVisible(false);
    button.GenerarCampos();
    EXPECT_FALSE(offeredNames(button).contains(QStringLiteral("cas_cont")));
    EXPECT_TRUE(button.ExcluirCampos().contains(QStringLiteral("CAS_CONT")));
}

TEST_F(TVSDBQbeTest, ReopensTheFormWithTheExpressionsTypedBefore) {
    button.FCodEmpr = QStringLiteral("5");
    form->answer = [](ExampleFormRequest& request) {
        typeExpression(request, QStringLiteral("NUM_DIAS"), QStringLiteral(" 3 "));
        request.Resultado += QStringLiteral(" and (NUM_DIAS=3)");
        return true;
    };
    button.Click();
    // The second click is cancelled, but the form still records the request, which is enough to
    // see the remembered expressions. " 3 " comes back trimmed as "3".
    form->answer = nullptr;
    button.Click();
    QString typed;
    for (const TArCampos& entry : form->seen.Campos) {
        if (entry.lStNombCampo == QStringLiteral("num_dias"))
            typed = entry.lStValoCampo;
    }
    EXPECT_EQ(typed, QStringLiteral("3"));
}

TEST_F(TVSDBQbeTest, LeavesTheDatasetAsItWasWhenTheFormIsCancelled) {
    button.FCodEmpr = QStringLiteral("5");
    form->answer = [](ExampleFormRequest& request) {
        // The script changes both the filters and Resultado before it cancels; only the filters
        // may survive, and no statement may run.
        request.filters.FCodCarg = QStringLiteral("GER");
        request.Resultado = QStringLiteral(" and (X=1)");
        return false;
    };
    button.Click();
    EXPECT_TRUE(provider.statements.isEmpty());
    EXPECT_TRUE(cds.Active());
    EXPECT_EQ(cds.CommandText(), QStringLiteral("SELECT * FROM NM_INCAP"));
    // The extra filter values come back even from a cancelled form.
    EXPECT_EQ(button.filters().FCodCarg, QStringLiteral("GER"));
}

TEST_F(TVSDBQbeTest, TellsTheFormThereIsNoWhereWithoutCompanyAndTagZero) {
    // An empty code and "0" both mean no company. With tag 0 nothing has opened a WHERE yet, so
    // SinWhere is true and the form must open it; with tag 1 it is false.
    for (const QString& code : {QString(), QStringLiteral("0")}) {
        button.FCodEmpr = code;
        button.setTag(0);
        button.Click();
        EXPECT_TRUE(form->seen.SinWhere) << code.toStdString();
        button.setTag(1);
        button.Click();
        EXPECT_FALSE(form->seen.SinWhere) << code.toStdString();
    }
}

// One run of Vquery. A tag of 1 goes with a base that has its own WHERE, and 0 with one that has
// none. The condition must bring the connecting word that fits, because it is appended as it
// stands.
struct RunCase {
    const char* base;
    qint64 tag;
    const char* company;
    const char* condition;
    const char* expected;
};

// WithParamInterface adds the parameter to the existing fixture; TestWithParam would bring in a
// second ::testing::Test base.
class VqueryCases : public TVSDBQbeTest, public ::testing::WithParamInterface<RunCase> {};

TEST_P(VqueryCases, BuildsTheStatementFromTheBaseTheCompanyAndTheCondition) {
    const RunCase& c = GetParam();
    open(QString::fromLatin1(c.base));
    button.setTag(c.tag);
    button.FCodEmpr = QString::fromLatin1(c.company);
    button.Inicializar(false);
    button.Vquery(QString::fromLatin1(c.condition));
    EXPECT_EQ(provider.last(), QString::fromLatin1(c.expected));
}

// With tag 0 the company condition opens the WHERE; with tag 1 it follows with AND. An alias
// becomes an upper-case prefix, so "nm_incap i" with company 7 gives AND I.COD_EMPR = 7. Company
// "0" adds nothing, and an empty condition leaves the text as it was.
INSTANTIATE_TEST_SUITE_P(
    Statements, VqueryCases,
    ::testing::Values(RunCase{"select * from nm_incap", 0, "5", " AND 1=0",
                              "select * from nm_incap WHERE COD_EMPR = 5 AND 1=0"},
                      RunCase{"select * from nm_incap", 0, "0", " WHERE 1=0",
                              "select * from nm_incap WHERE 1=0"},
                      RunCase{"select * from nm_incap", 0, "", "", "select * from nm_incap"},
                      RunCase{"SELECT A.* FROM NM_INCAP A WHERE A.NUM_DIAS > 0", 1, "5", "",
                              "SELECT A.* FROM NM_INCAP A WHERE A.NUM_DIAS > 0 AND A.COD_EMPR = 5"},
                      RunCase{"select i.* from nm_incap i where i.num_dias > 0", 1, "7", " AND 1=0",
                              "select i.* from nm_incap i where i.num_dias > 0 AND I.COD_EMPR = 7 AND 1=0"},
                      RunCase{"SELECT * FROM NM_INCAP WHERE NUM_DIAS > 0", 1, "0", " AND 1=0",
                              "SELECT * FROM NM_INCAP WHERE NUM_DIAS > 0 AND 1=0"}));

TEST_F(TVSDBQbeTest, NamesTheFieldsOfAJoinedStatementByTheSelectList) {
    provider.packet.fields = {column("cod_empl", FieldType::Integer), column("contrato", FieldType::Integer)};
    provider.packet.rows = {{77, 1}};
    open(QStringLiteral("SELECT I.COD_EMPL, C.NRO_CONT AS CONTRATO FROM NM_INCAP I, NM_CONTR C"));
    button.Inicializar(false);
    EXPECT_TRUE(button.shape().FExJoin());
    EXPECT_TRUE(button.shape().FBoNmContr());
    EXPECT_EQ(button.GStTabEmpr(), QStringLiteral("I"));
    button.GenerarCampos();
    // The names come from the select list, not from the dataset, since a condition on a join has
    // to use I.COD_EMPL: a bare COD_EMPL could belong to either table.
    EXPECT_EQ(offeredNames(button), QStringList({QStringLiteral("I.COD_EMPL"), QStringLiteral("CONTRATO")}));

    button.FCodEmpr = QStringLiteral("5");
    button.Vquery(QString());
    // The tag is 0, so the condition opens with WHERE, yet the join still gets its company column
    // qualified with the alias I.
    EXPECT_EQ(provider.last(),
              QStringLiteral("SELECT I.COD_EMPL, C.NRO_CONT AS CONTRATO FROM NM_INCAP I, NM_CONTR C "
                             "WHERE I.COD_EMPR = 5"));
}

TEST_F(TVSDBQbeTest, NamesTheFieldsOfAJoinWithAStarByTheirOwnNames) {
    provider.packet.fields = {column("cod_empl", FieldType::Integer), column("num_dias", FieldType::Integer),
                              column("nom_empl", FieldType::String, 40)};
    provider.packet.rows = {{77, 3, QStringLiteral("ANA")}};
    // The star stands for several fields: the list has two entries but the dataset three fields,
    // so they cannot be paired by position and the dataset's own names are used.
    open(QStringLiteral("SELECT I.*, E.NOM_EMPL FROM NM_INCAP I, BI_EMPLE E"));
    button.Inicializar(false);
    button.GenerarCampos();
    EXPECT_EQ(offeredNames(button), QStringList({QStringLiteral("cod_empl"), QStringLiteral("num_dias"),
                                                 QStringLiteral("nom_empl")}));
}

TEST_F(TVSDBQbeTest, KeepsTheBaseStatementCapturedFirst) {
    button.Inicializar(false);
    cds.Close();
    cds.setCommandText(QStringLiteral("SELECT * FROM NM_OTHER"));
    button.Inicializar(false); // a later Inicializar captures again: the callers rely on it
    EXPECT_EQ(button.FSQLOrig(), QStringList({QStringLiteral("SELECT * FROM NM_OTHER")}));

    open(QStringLiteral("SELECT * FROM NM_INCAP"));
    // A new button is needed because the fixture's one has already captured a statement through
    // Inicializar.
    TVSDBQbe fresh;
    fresh.setDataset(&cds);
    fresh.setFormOpener(form);
    // The form has no answer here, so this click is cancelled; capturing the base does not depend
    // on accepting.
    fresh.Click(); // the first click captures the base statement
    cds.Close();
    cds.setCommandText(QStringLiteral("SELECT * FROM NM_CHANGED"));
    // Vquery starts from the captured base, not from the dataset's current text, so NM_CHANGED
    // does not appear in the result.
    fresh.Vquery(QStringLiteral(" WHERE 1=0"));
    EXPECT_EQ(provider.last(), QStringLiteral("SELECT * FROM NM_INCAP WHERE 1=0"));
}

TEST_F(TVSDBQbeTest, FiresItsEventsInOrder) {
    QStringList events;
    button.FCodEmpr = QStringLiteral("5");
    button.OnClick = [&] { events.append(QStringLiteral("OnClick")); };
    // Fires when the new statement is already in the dataset but not yet opened, which is the
    // moment to set parameters. The count of statements is therefore 0 here and 1 after the click.
    button.OnSetupParametros = [&] {
        events.append(QStringLiteral("OnSetupParametros ") + cds.CommandText());
        events.append(QStringLiteral("opened %1").arg(provider.statements.size()));
    };
    form->answer = [&](ExampleFormRequest& request) {
        events.append(QStringLiteral("form"));
        request.Resultado = QStringLiteral(" and (NUM_DIAS=3)");
        return true;
    };
    button.Click();
    events.append(QStringLiteral("opened %1").arg(provider.statements.size()));
    EXPECT_EQ(events,
              QStringList({QStringLiteral("OnClick"), QStringLiteral("form"),
                           QStringLiteral("OnSetupParametros SELECT * FROM NM_INCAP WHERE COD_EMPR = 5"),
                           QStringLiteral("opened 0"), QStringLiteral("opened 1")}));
}

TEST_F(TVSDBQbeTest, FiltersByContractStatesThroughTheJoinedQuery) {
    button.FCodEmpr = QStringLiteral("5");
    // Lets the form offer the extra filters. The states it returns send the click through the
    // joined query instead of the plain one.
    button.setPermiteFiltro(true);
    form->answer = [](ExampleFormRequest& request) {
        request.filters.FStValorIndicador = QStringLiteral("IA");
        request.Resultado = QStringLiteral(" and (NM_INCAP.NUM_DIAS=3)");
        return true;
    };
    button.Click();
    EXPECT_TRUE(form->seen.PermiteFiltro);
    EXPECT_EQ(button.gStDriver(), QStringLiteral("MSSQL"));
    EXPECT_EQ(button.filters().FStValorIndicador, QStringLiteral("IA"));
    // The offered fields hold no contract number, so the employees are picked by a DISTINCT
    // subquery. The company condition appears both in it and in the outer select, and "IA" is
    // listed as ('A','I').
    const QString inner = QStringLiteral(
        "SELECT DISTINCT NM_INCAP.COD_EMPL FROM NM_INCAP, NM_CONTR  WHERE NM_INCAP.COD_EMPR =5  AND "
        " NM_INCAP.COD_EMPR = NM_CONTR.COD_EMPR AND NM_INCAP.COD_EMPL = NM_CONTR.COD_EMPL"
        " AND NM_CONTR.IND_ACTI in ('A','I')");
    EXPECT_EQ(provider.last(),
              QStringLiteral("SELECT NM_INCAP.*  FROM NM_INCAP NM_INCAP  WHERE NM_INCAP.COD_EMPR =5  AND "
                             "NM_INCAP.COD_EMPL IN ( ") +
                  inner + QStringLiteral(")  and (NM_INCAP.NUM_DIAS=3)"));
}

TEST_F(TVSDBQbeTest, RaisesTheServerErrorWithTheStatementOfAFailedJoin) {
    button.FCodEmpr = QStringLiteral("5");
    // The filters are set directly instead of through the form, because VqueryJoin is called
    // without a click. The flag announces the contract filter, and "> 5" becomes AND
    // (NM_CONTR.COD_NIV1 > 5).
    button.filters().FBoFiltroAdicionalContr = true;
    button.filters().FCodNiv1 = QStringLiteral("> 5");
    button.Inicializar(false);
    // Set after Inicializar so that the failure meets the join's open; the provider forgets it
    // after one use.
    provider.failWith = QStringLiteral("Columna desconocida");
    try {
        button.VqueryJoin(QString());
        FAIL() << "the failed open was not reported";
    } catch (const platform::Exception& e) {
        // A joined run wraps the server's text together with the statement that failed. The same
        // message is kept in FMensajeError.
        EXPECT_EQ(e.message(), controls::msg::criterioDeBusqueda(QStringLiteral("Columna desconocida"),
                                                                 cds.CommandText()));
        EXPECT_TRUE(e.message().contains(QStringLiteral("AND (NM_CONTR.COD_NIV1 > 5)")));
        EXPECT_EQ(button.FMensajeError(), e.message());
    }
}

TEST_F(TVSDBQbeTest, LetsTheServerErrorOfAPlainRunThrough) {
    button.Inicializar(false);
    provider.failWith = QStringLiteral("Columna desconocida");
    try {
        button.Vquery(QStringLiteral(" WHERE NO_SUCH = 1"));
        FAIL() << "the failed open was not reported";
    } catch (const platform::Exception& e) {
        // Unlike the joined run, Vquery adds nothing to the server's message.
        EXPECT_EQ(e.message(), QStringLiteral("Columna desconocida"));
    }
}

TEST_F(TVSDBQbeTest, RefusesACompanyCodeThatIsNoNumberBeforeTouchingTheDataset) {
    button.Inicializar(false);
    button.FCodEmpr = QStringLiteral("5 OR 1=1");
    // The code is checked before the dataset is closed, so after the refusal it is still open and
    // no statement was sent.
    EXPECT_THROW(button.Vquery(QString()), platform::Exception);
    EXPECT_TRUE(cds.Active());
    EXPECT_TRUE(provider.statements.isEmpty());
}

TEST_F(TVSDBQbeTest, SaysSoWhenNoFormIsInstalled) {
    button.setFormOpener(nullptr);
    // The button falls back on the default opener when it has none of its own, so both have to be
    // empty to reach the error.
    ExampleFormOpener::setDefault(nullptr);
    try {
        button.Click();
        FAIL() << "the click without a form did nothing visible";
    } catch (const platform::Exception& e) {
        EXPECT_EQ(e.message(), controls::msg::qbeFormMissing());
    }
    ExampleFormOpener::setDefault(form);
    button.Click();
    EXPECT_EQ(form->calls, 1);
    // The default is shared by the whole program; it is cleared so that later tests do not find
    // this form.
    ExampleFormOpener::setDefault(nullptr);
}

TEST_F(TVSDBQbeTest, ForgetsADatasetThatIsDestroyed) {
    auto other = std::make_unique<platform::ClientDataSet>();
    button.setDataset(other.get());
    // The button must notice the destruction by itself: its dataset reads as null afterwards and
    // Vquery returns without running anything.
    other.reset();
    EXPECT_EQ(button.Dataset(), nullptr);
    button.Vquery(QString()); // nothing to run, nothing to crash
}

TEST(TVSDBQbeButton, IsAFlatButtonWithTheQbeGlyphAndHint) {
    TVSDBQbe button;
    EXPECT_EQ(button.size(), QSize(28, 28));
    EXPECT_TRUE(button.autoRaise());
    EXPECT_EQ(button.toolTip(), QStringLiteral("Query By Example"));
    EXPECT_FALSE(button.icon().isNull());
    // Creating the button captures nothing; that waits for Inicializar or the first click.
    EXPECT_FALSE(button.FInicializo());
}

TEST(TVSDBQbeButton, FindsTheContractNumberAmongTheOfferedFields) {
    // The name is found behind an alias prefix and in lower case: i.nro_cont counts as the
    // contract number.
    EXPECT_TRUE(TVSDBQbe::TieneNroCont({TArCampos{QStringLiteral("i.nro_cont"), {}, {}, {}}}));
    EXPECT_FALSE(TVSDBQbe::TieneNroCont({TArCampos{QStringLiteral("COD_EMPL"), {}, {}, {}}}));
}

} // namespace

namespace {

// QClientDataSet shows its statement both as SQL lines and as CommandText. The button must read
// the base from it and, after the run, leave the two equal; otherwise code that reads the lines
// would see the old statement.
TEST(TVSDBQbeOnSuiteDataset, KeepsTheStatementLinesInStepWithTheRun) {
    FakeProvider provider;
    provider.packet.fields = {column("cod_empr", FieldType::Integer), column("num_dias", FieldType::Integer)};
    provider.packet.rows = {{5, 3}};
    QClientDataSet qry;
    qry.setName(QStringLiteral("QryNmIncap"));
    qry.setProvider(&provider);
    qry.setProviderName(QStringLiteral("DtsPNmIncap"));
    qry.setSQLText(QStringLiteral("select * from nm_incap"));
    TVSDBQbe button;
    button.setDataset(&qry);
    button.FCodEmpr = QStringLiteral("5");
    button.Inicializar(false);
    EXPECT_EQ(button.FSQLOrig(), QStringList({QStringLiteral("select * from nm_incap")}));
    button.Vquery(QStringLiteral(" AND 1=0"));
    EXPECT_EQ(provider.last(), QStringLiteral("select * from nm_incap WHERE COD_EMPR = 5 AND 1=0"));
    EXPECT_EQ(qry.SQL().Text(), qry.CommandText());
    EXPECT_TRUE(qry.Active());
}

} // namespace
