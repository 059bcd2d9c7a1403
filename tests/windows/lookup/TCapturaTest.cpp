// The lookup dialog against the real application server: the employee picker's list for the demo
// company with its titles, the copy of the chosen row into the record (accept and double click), a
// record that is not being edited, a copy that stops half-way (parameter fault or a field rule that
// raises) leaving the record as it was, the values-only call, the title check, the incremental search,
// the query-by-example form first, and the module's load creating and freeing the dialog.
#include "tests/controls/vpfield/LoggedInServer.h"

#include "windows/lookup/CapturaEntry.h"
#include "windows/lookup/CapturaMessages.h"
#include "windows/lookup/TCaptura.h"

#include "controls/codelists/TVsCmbCodigo.h"
#include "controls/qbe/ExampleFormOpener.h"
#include "controls/qbe/TVSDBQbe.h"
#include "controls/vpfield/TVPField.h"
#include "core/ModuleForms.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Exceptions.h"
#include "platform/ui/ScriptedDialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

using controls::TVPField;
using platform::FieldType;

// In the order of the query's columns, because titles are matched by position: index 2 is ape_empl
// and index 4 is cod_inte.
const QStringList kEmployeeTitles{QStringLiteral("Contrato"), QStringLiteral("Identificación"),
                                  QStringLiteral("Apellidos"), QStringLiteral("Nombres"),
                                  QStringLiteral("Código Interno")};

// Stands in for the query-by-example form and behaves like a user who cancels it, while counting
// how often it was asked for.
class CountingOpener : public controls::ExampleFormOpener {
public:
    bool FboGn_LlamarQBE(controls::ExampleFormRequest&) override {
        ++calls;
        return false;
    }
    int calls = 0;
};

// Sets up an employee picker on a record in insert state. Tests call the lookup through
// whileShown, act on the shared dialog from its callback and check record and picker once the call
// has returned.
class LookupDialogTest : public LoggedInServerTest {
protected:
    void SetUp() override {
        LoggedInServerTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be asked for here before connection() is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        record.setName(QStringLiteral("QryNmIncap"));
        record.addField(QStringLiteral("nro_cont"), FieldType::String, 12);
        record.addField(QStringLiteral("cod_empl"), FieldType::Float);
        record.addField(QStringLiteral("DtfApeEmpl"), FieldType::String, 30);
        record.addField(QStringLiteral("DtfNomEmpl"), FieldType::String, 30);
        record.addField(QStringLiteral("DtfCodInte"), FieldType::String, 15);
        record.CreateDataSet();
        // The copy writes only to a record being edited, so the fixture leaves an insert pending.
        // A test that needs another state has to end this one first.
        record.Insert();

        employee.setName(QStringLiteral("VPFieldCOD_EMPL"));
        employee.setDataBaseName(QStringLiteral("DBVelmor"));
        employee.setServidor(&connection());
        employee.setDataSet(&record);
        employee.setTitulo(QStringLiteral(" Listado de Empleados"));
        employee.setSQL({QStringLiteral("select nro_cont,a.cod_empl,a.ape_empl,a.nom_empl,cod_inte "),
                         QStringLiteral("from Bi_emple a,NM_contr b "),
                         QStringLiteral(" where a.cod_empr = 1"),
                         QStringLiteral(" and a.cod_empr = b.cod_empr "),
                         QStringLiteral(" and a.cod_empl = b.cod_empl and NOT (b.ind_acti IN ('I', 'R')) ")});
        // Variables name columns of the statement and Destino names fields of the record, paired
        // by position: ape_empl at index 2 goes to DtfApeEmpl. Changing one list means changing
        // the other.
        employee.setVariables({QStringLiteral("nro_cont"), QStringLiteral("cod_empl"),
                               QStringLiteral("ape_empl"), QStringLiteral("nom_empl"),
                               QStringLiteral("cod_inte")});
        employee.setDestino({QStringLiteral("nro_cont"), QStringLiteral("cod_empl"),
                             QStringLiteral("DtfApeEmpl"), QStringLiteral("DtfNomEmpl"),
                             QStringLiteral("DtfCodInte")});
        employee.setTitulos(kEmployeeTitles);
    }

    void TearDown() override {
        // captura() hands every test the same dialog, so an opener set by one test would otherwise
        // still be there in the next.
        captura().VSDBQbe1->setFormOpener(nullptr);
        // What verify finds wrong goes through the callback given to dialogs and becomes a test
        // failure.
        dialogs.verify();
    }

    //! Runs call while inside acts on the shown dialog; the dialog is cancelled if inside leaves it open.
    bool whileShown(std::function<void(TCaptura&)> inside, const std::function<bool()>& call) {
        // The call blocks in the dialog's own event loop, so the work on the dialog must be queued
        // before it starts. The zero timer fires once that loop runs. The callback is held by
        // copy, so the queued lambda does not depend on the parameter.
        QTimer::singleShot(0, [inside] {
            TCaptura& d = captura();
            EXPECT_TRUE(d.isVisible());
            inside(d);
            // Also ends the dialog when an ASSERT has left the callback early, so a failing test
            // does not wait for ever in the modal loop.
            if (d.isVisible())
                d.reject();
        });
        return call();
    }

    //! Puts the scratch dataset on the demo employee with that code.
    static void choose(TCaptura& d, double code) {
        // Moves the current row, which is the one that accepting copies. An ASSERT leaves only
        // this helper: after a code that is not found the test is marked failed, but the callback
        // goes on with its next line.
        ASSERT_TRUE(d.CdsTmp->Locate(QStringLiteral("cod_empl"), code));
    }

    QString text(const char* name) { return record.FieldByName(QString::fromLatin1(name)).AsString(); }

    platform::ScriptedDialogs dialogs{[](const QString& failure) { ADD_FAILURE() << failure.toStdString(); }};
    platform::ClientDataSet record;
    // Holds a pointer to record, so it is declared after it and destroyed before it.
    TVPField employee;
};

// What the dialog shows is stored in locals inside the callback and compared afterwards, because
// the scratch dataset is already closed when the call returns.
TEST_F(LookupDialogTest, ListsTheDemoEmployeesUnderThePickersTitles) {
    QStringList labels, items;
    // No list can have -1 rows, so a callback that never ran is told apart from an empty list.
    int rows = -1;
    bool acceptEnabled = false;
    QString caption, version;
    const bool accepted = whileShown(
        [&](TCaptura& d) {
            rows = d.CdsTmp->RecordCount();
            for (const platform::Field* f : d.CdsTmp->Fields())
                labels << f->DisplayLabel();
            for (int i = 0; i < d.CmbCampos->count(); ++i)
                items << d.CmbCampos->itemText(i);
            acceptEnabled = d.BitBtnAceptar->isEnabled();
            caption = d.windowTitle();
            version = d.LblVersion->text();
            // Should this click leave the dialog open, whileShown rejects it. On either path the
            // call must answer false and the record must stay empty.
            d.BitBtn2->click();
        },
        [&] { return MostrarCaptura(employee); });

    EXPECT_FALSE(accepted);
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(labels, kEmployeeTitles);
    EXPECT_EQ(items, kEmployeeTitles);
    EXPECT_TRUE(acceptEnabled);
    EXPECT_EQ(caption, QStringLiteral(" Listado de Empleados"));
    EXPECT_EQ(version, lookupmsg::version(QDate::currentDate()));
    EXPECT_TRUE(text("nro_cont").isEmpty()) << "cancelling copies nothing";
    EXPECT_FALSE(captura().CdsTmp->Active()) << "the scratch dataset is closed after the call";
}

// Follows one row, code 1001001, to each place it must reach: the five record fields, Valores and
// LookUpValue.
TEST_F(LookupDialogTest, AcceptCopiesTheChosenRowIntoTheRecord) {
    // Names a column of the statement, not a field of the record. LookUpValue then gives that
    // column's value in the chosen row, the same text as index 2 of Valores.
    employee.setLookUpField(QStringLiteral("ape_empl"));
    const bool accepted = whileShown(
        [&](TCaptura& d) {
            choose(d, 1001001);
            d.BitBtnAceptar->click();
        },
        [&] { return MostrarCaptura(employee); });

    EXPECT_TRUE(accepted);
    EXPECT_EQ(text("nro_cont"), QStringLiteral("C00002"));
    EXPECT_EQ(record.FieldByName(QStringLiteral("cod_empl")).AsFloat(), 1001001.0);
    EXPECT_EQ(text("DtfApeEmpl"), QStringLiteral("Rodríguez Díaz"));
    EXPECT_EQ(text("DtfNomEmpl"), QStringLiteral("Carlos"));
    EXPECT_EQ(text("DtfCodInte"), QStringLiteral("E000002"));
    // Valores holds text in the order of Variables, so the code that the record keeps as the
    // number 1001001.0 is "1001001" here.
    EXPECT_EQ(employee.Valores(), (QStringList{"C00002", "1001001", "Rodríguez Díaz", "Carlos", "E000002"}));
    EXPECT_EQ(employee.LookUpValue(), QStringLiteral("Rodríguez Díaz"));
}

// Calls the grid's handler directly, without a mouse event. It must end like the accept button,
// with the same copy and a true result.
TEST_F(LookupDialogTest, ADoubleClickOnARowCopiesItAndCountsAsAccepted) {
    const bool accepted = whileShown(
        [&](TCaptura& d) {
            choose(d, 1001002);
            d.DBGrid1DblClick();
        },
        [&] { return MostrarCaptura(employee); });
    EXPECT_TRUE(accepted);
    // The global flag follows the outcome: true after a choice, and false in the test where the
    // double click has no row to choose.
    EXPECT_TRUE(gBoCapturaAceptada);
    EXPECT_EQ(text("DtfApeEmpl"), QStringLiteral("Martínez López"));
}

// Two results part here: the record keeps C99999 and the call answers false, yet Valores takes the
// chosen row, starting with C00001.
TEST_F(LookupDialogTest, ARecordNotBeingEditedReceivesNothingAndTheCallIsNoSuccessButValoresIsFilled) {
    // Drops the insert that SetUp left pending, so that the row posted below is the current
    // record.
    record.Cancel();
    record.Append();
    record.FieldByName(QStringLiteral("nro_cont")).setAsString(QStringLiteral("C99999"));
    // Posting ends the insert state, which is what makes the copy skip the record.
    record.Post();
    const bool accepted = whileShown(
        [&](TCaptura& d) {
            choose(d, 1001000);
            d.BitBtnAceptar->click();
        },
        [&] { return MostrarCaptura(employee); });
    EXPECT_FALSE(accepted) << "no destination field was written";
    EXPECT_EQ(text("nro_cont"), QStringLiteral("C99999"));
    EXPECT_EQ(employee.Valores().value(0), QStringLiteral("C00001"));
}

// One faulty pairing of columns and fields, with the message it must give. The message is a
// function, so its text is built inside the test body and not while the table of cases is.
struct StoppedCopyCase {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits or underscores.
    const char* name;
    QStringList variables;
    QStringList destino;
    std::function<QString()> message;
};

// Found by GoogleTest through argument lookup. Without it a failing case would be printed as the
// raw bytes of the struct.
void PrintTo(const StoppedCopyCase& c, std::ostream* os) {
    *os << c.name;
}

class StoppedCopyTest : public LookupDialogTest, public ::testing::WithParamInterface<StoppedCopyCase> {};

// In each case the first pair, nro_cont to nro_cont, is valid and the fault comes later. A copy
// that wrote field by field and just stopped would leave C00002 in the record, so C99999 shows
// that nothing of it stayed.
TEST_P(StoppedCopyTest, ReportsTheFaultAndLeavesTheRecordAsItWas) {
    const StoppedCopyCase& c = GetParam();
    record.FieldByName(QStringLiteral("nro_cont")).setAsString(QStringLiteral("C99999"));
    employee.setVariables(c.variables);
    employee.setDestino(c.destino);
    // Marker values for Valores and LookUpValue: finding them unchanged shows that a stopped copy
    // does not touch the picker's results either.
    employee.setValores({QStringLiteral("anterior")});
    employee.setLookUpField(QStringLiteral("ape_empl"));
    employee.setLookUpValue(QStringLiteral("antes"));
    // Registered before the call, because the message appears while the lookup is still running.
    dialogs.expectMessage(c.message());

    const bool accepted = whileShown(
        [&](TCaptura& d) {
            choose(d, 1001001);
            d.BitBtnAceptar->click();
        },
        [&] { return MostrarCaptura(employee); });

    EXPECT_FALSE(accepted) << "a copy that stopped is no success";
    EXPECT_EQ(text("nro_cont"), QStringLiteral("C99999"));
    // SetUp never gave this field a value, so the state to come back to is Null and not 0.
    EXPECT_TRUE(record.FieldByName(QStringLiteral("cod_empl")).IsNull());
    EXPECT_EQ(employee.Valores(), QStringList{QStringLiteral("anterior")});
    EXPECT_EQ(employee.LookUpValue(), QStringLiteral("antes"));
    // Undoing the copy must not cancel or post the record: the user is still in the same insert.
    EXPECT_EQ(record.State(), platform::dsInsert);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, StoppedCopyTest,
    ::testing::Values(StoppedCopyCase{"EmptyVariablesLineTwo",
                                      {"nro_cont", " ", "ape_empl"},
                                      {"nro_cont", "cod_empl", "DtfApeEmpl"},
                                      [] { return lookupmsg::variableVacia(2); }},
                      StoppedCopyCase{"ColumnNotInTheQuery",
                                      {"nro_cont", "cod_empl", "ape_xxxx"},
                                      {"nro_cont", "cod_empl", "DtfApeEmpl"},
                                      [] { return lookupmsg::variableNoExiste(QStringLiteral("APE_XXXX")); }},
                      StoppedCopyCase{"EmptyDestinoLine",
                                      {"nro_cont", "cod_empl"},
                                      {"nro_cont", ""},
                                      [] { return lookupmsg::destinoVacio(2); }},
                      StoppedCopyCase{"FewerDestinoLinesThanVariables",
                                      {"nro_cont", "cod_empl", "ape_empl"},
                                      {"nro_cont", "cod_empl"},
                                      [] { return lookupmsg::destinoVacio(3); }}),
    [](const ::testing::TestParamInfo<StoppedCopyCase>& info) { return std::string(info.param.name); });

// Destino puts nro_cont before cod_empl, so the rule raises when the first field's turn has
// already passed. C99999 must be back by the time the exception arrives here.
TEST_F(LookupDialogTest, AFieldRuleThatRaisesHalfWayLeavesTheRecordAsItWasAndReachesTheCaller) {
    record.FieldByName(QStringLiteral("nro_cont")).setAsString(QStringLiteral("C99999"));
    record.FieldByName(QStringLiteral("cod_empl")).OnValidate = [](platform::Field&) {
        throw platform::EDatabaseError(QStringLiteral("Empleado retirado"));
    };
    employee.setValores({QStringLiteral("anterior")});
    bool raised = false;
    // The exception has to come out of MostrarCaptura itself. If it were swallowed, or arrived
    // with another text, raised would stay false.
    try {
        whileShown(
            [&](TCaptura& d) {
                choose(d, 1001001);
                d.BitBtnAceptar->click();
            },
            [&] { return MostrarCaptura(employee); });
    } catch (const platform::EDatabaseError& e) {
        raised = e.message() == QLatin1String("Empleado retirado");
    }
    EXPECT_TRUE(raised);
    EXPECT_EQ(text("nro_cont"), QStringLiteral("C99999"));
    EXPECT_EQ(employee.Valores(), QStringList{QStringLiteral("anterior")});
    // The raise must not skip the clean-up: the dialog is shared, and one left visible or with an
    // open dataset would disturb the next lookup.
    EXPECT_FALSE(captura().isVisible());
    EXPECT_FALSE(captura().CdsTmp->Active());
}

// This picker has neither a dataset nor destinations, so Valores is the only way the choice gets
// back to the caller.
TEST_F(LookupDialogTest, TheValuesOnlyCallHandsTheChosenValuesBack) {
    TVPField atep;
    atep.setServidor(&connection());
    atep.setSQL(
        {QStringLiteral("select COD_DIAG, NOM_DIAG from SO_CODIA"), QStringLiteral(" where COD_EMPR = 1")});
    atep.setVariables({QStringLiteral("cod_diag"), QStringLiteral("nom_diag")});
    const bool accepted = whileShown(
        [&](TCaptura& d) {
            // If the code is missing, the ASSERT leaves the callback before the click, and
            // whileShown closes the dialog.
            ASSERT_TRUE(d.CdsTmp->Locate(QStringLiteral("cod_diag"), QStringLiteral("J18")));
            d.BitBtnAceptar->click();
        },
        [&] { return MostrarCapturaValores(atep); });
    EXPECT_TRUE(accepted);
    EXPECT_EQ(atep.Valores(), (QStringList{"J18", "Neumonía, organismo no especificado"}));
}

TEST_F(LookupDialogTest, ATitleListOneShortIsReportedAndTheComboShowsTheFieldName) {
    // Keeps the titles of columns 0 to 3, which leaves cod_inte at index 4 without one.
    employee.setTitulos(kEmployeeTitles.mid(0, 4));
    dialogs.expectMessage(lookupmsg::faltaTitulos()); // the empty first open
    dialogs.expectMessage(lookupmsg::faltaTitulos()); // the full list
    QString lastItem;
    whileShown([&](TCaptura& d) { lastItem = d.CmbCampos->itemText(4); },
               [&] { return MostrarCaptura(employee); });
    // Compared in lower case, so the test does not depend on the case in which the column name is
    // delivered.
    EXPECT_EQ(lastItem.toLower(), QStringLiteral("cod_inte"));
}

// Covers both ways of searching: typing in edtBusqueda, which moves the row with each key, and a
// whole value in edtValor, looked for on request.
TEST_F(LookupDialogTest, TheIncrementalSearchMovesOnTextAndRestoresTextThatIsNoNumber) {
    QString onText, onCode, afterLetter;
    whileShown(
        [&](TCaptura& d) {
            d.CmbCampos->setCurrentIndex(2); // Apellidos
            // The handler is called by hand after the index is set, so that the search works on
            // the newly selected column.
            d.CmbCamposClick();
            // Keys are sent one at a time, so the search runs for "m" and then for "mA". The mixed
            // case must still find "Martínez López".
            QTest::keyClicks(d.edtBusqueda, QStringLiteral("mA"));
            onText = d.CdsTmp->FieldByName(QStringLiteral("ape_empl")).AsString();

            d.CmbCampos->setCurrentIndex(1); // Identificación, a number
            d.CmbCamposClick();
            QTest::keyClicks(d.edtBusqueda, QStringLiteral("x"));
            // The expected text is empty, so the "mA" typed for the previous column must be gone
            // as well as the refused letter.
            afterLetter = d.edtBusqueda->text();
            d.edtValor->setText(QStringLiteral("1001001"));
            d.SpeedButton1Click();
            onCode = d.CdsTmp->FieldByName(QStringLiteral("ape_empl")).AsString();
        },
        [&] { return MostrarCaptura(employee); });
    EXPECT_EQ(onText, QStringLiteral("Martínez López"));
    EXPECT_EQ(afterLetter, QString()) << "a letter in a numeric column restores the previous text";
    EXPECT_EQ(onCode, QStringLiteral("Rodríguez Díaz"));
}

// Tag 1 asks for the query form before the full list is loaded. As this opener always answers
// false, the dialog keeps the empty list it starts with.
TEST_F(LookupDialogTest, APickerWithTagOneOpensTheQueryFormFirst) {
    // The test keeps its own share of the opener, so the count can still be read after the lookup.
    auto opener = std::make_shared<CountingOpener>();
    captura().VSDBQbe1->setFormOpener(opener);
    employee.setTag(1);
    int rows = -1;
    // This flag and the next start at the opposite of what is expected, so a callback that never
    // ran cannot pass.
    bool acceptEnabled = true;
    bool doubleClickClosed = true;
    whileShown(
        [&](TCaptura& d) {
            rows = d.CdsTmp->RecordCount();
            acceptEnabled = d.BitBtnAceptar->isEnabled();
            d.DBGrid1DblClick(); // nothing to choose: the dialog stays
            doubleClickClosed = !d.isVisible();
        },
        [&] { return MostrarCaptura(employee); });
    EXPECT_EQ(opener->calls, 1);
    EXPECT_EQ(rows, 0) << "a cancelled form leaves the empty first list";
    EXPECT_FALSE(acceptEnabled);
    EXPECT_FALSE(doubleClickClosed);
    EXPECT_FALSE(gBoCapturaAceptada);
}

TEST(LookupDialogModule, TheLoadCreatesTheDialogAndTheUnloadFreesIt) {
    // An earlier test may already have created the dialog. Deleting a null pointer does nothing,
    // so this works in either case and makes the load start from nothing.
    delete ModuleForms::Captura.data();
    ModuleForms::CrearFormas();
    // The cast gives null both for a missing dialog and for an object of another class.
    EXPECT_NE(qobject_cast<TCaptura*>(ModuleForms::Captura.data()), nullptr);
    ModuleForms::unload();
    EXPECT_TRUE(ModuleForms::Captura.isNull());
}

} // namespace
