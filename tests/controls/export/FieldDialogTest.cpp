// The export field dialog: what each user type is offered, how fields move, and that only OK exports,
// in the order of the selected list; the wait box's clock text.
#include "controls/Messages.h"
#include "controls/codelists/TVsListCodigo.h"
#include "controls/export/TFrmEspera.h"
#include "controls/export/TFrmExcelex.h"
#include "platform/sys/DesktopOpener.h"
#include "tests/controls/export/ExportFixture.h"

#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using controls::TFrmExcelex;
using namespace export_test;

namespace {

// Reads the codes in list order; the comparisons below use QStringList equality, so they check the
// order as well as the content.
QStringList codes(const controls::TVsListCodigo& list) {
    return list.Codigos();
}

// Reads the visible text of the items, apart from their codes, so that a test can show that a
// moved field takes both along.
QStringList labels(const controls::TVsListCodigo& list) {
    QStringList out;
    for (int i = 0; i < list.count(); ++i)
        out << list.item(i)->text();
    return out;
}

// One row of the offer table: the user type given to setUsuario, which of the two fill methods
// runs (access picks LlenarCamposAccess), and the exact codes expected, in order.
struct OfferCase {
    const char* user;
    bool access;
    QStringList offered;
};

class FieldDialogOffer : public ::testing::TestWithParam<OfferCase> {};

TEST_P(FieldDialogOffer, OffersTheFieldsOfTheUserTypeAndTheExport) {
    const OfferCase& c = GetParam();
    platform::ClientDataSet ds;
    fillFixture(ds);
    // The fixture leaves cas_cont hidden. It is shown here because a hidden field is missing from
    // the filled list whatever the user type, and the cases below expect it for C, D and A.
    ds.FieldByName(QStringLiteral("cas_cont")).setVisible(true);
    TFrmExcelex dialog;
    dialog.setUsuario(QString::fromLatin1(c.user));
    if (c.access)
        dialog.LlenarCamposAccess(ds);
    else
        dialog.LlenarCamposExcel(ds);
    EXPECT_EQ(codes(*dialog.LstCdgDatos), c.offered);
    // Each item must have its own code. Code further down finds an item by the index of its code,
    // which works only while the two run in step.
    EXPECT_EQ(dialog.LstCdgDatos->count(), dialog.LstCdgDatos->Codigos().size());
    // Filling offers fields but chooses none, so the user starts from an empty selection.
    EXPECT_EQ(dialog.LstCdgSeleccion->count(), 0);
}

// The fields that each case expects first, in this order; a case appends only what its user type
// or export adds.
const QStringList kCommon{"cod_empl", "nom_empl", "obs_inca", "val_inca", "num_dias", "fec_desd"};

// Two things vary. Type A also gets act_hora and act_usua, placed before cas_cont, and the Excel
// fill ends with DtfDoble, which the Access fill leaves out. So A with access false expects the
// six common fields plus four, and A with access true the six plus three.
INSTANTIATE_TEST_SUITE_P(
    UserTypes, FieldDialogOffer,
    ::testing::Values(OfferCase{"C", false, kCommon + QStringList{"cas_cont", "DtfDoble"}},
                      OfferCase{"D", true, kCommon + QStringList{"cas_cont"}},
                      OfferCase{"A", false,
                                kCommon + QStringList{"act_hora", "act_usua", "cas_cont", "DtfDoble"}},
                      OfferCase{"A", true, kCommon + QStringList{"act_hora", "act_usua", "cas_cont"}}),
    [](const ::testing::TestParamInfo<OfferCase>& info) {
        // Builds names such as CExcel and AAccess. GoogleTest needs them unique within the suite,
        // so a second case with the same user and export would need a longer name.
        return std::string(info.param.user) + (info.param.access ? "Access" : "Excel");
    });

TEST(FieldDialog, AHiddenCaseNumberIsOfferedOnlyToOtherUserTypes) {
    platform::ClientDataSet ds;
    fillFixture(ds); // cas_cont hidden
    TFrmExcelex dialog;
    dialog.setUsuario(QStringLiteral("C"));
    EXPECT_FALSE(dialog.CampoExportable(ds.FieldByName(QStringLiteral("cas_cont"))));
    dialog.setUsuario(QStringLiteral("A"));
    // CampoExportable accepts the hidden field for type A, yet the fill below still leaves it out.
    // Visibility is therefore a separate condition of the list, and a true result here does not
    // mean that the field is offered.
    EXPECT_TRUE(dialog.CampoExportable(ds.FieldByName(QStringLiteral("cas_cont"))));
    dialog.LlenarCamposExcel(ds);
    EXPECT_FALSE(codes(*dialog.LstCdgDatos).contains(QStringLiteral("cas_cont")))
        << "a hidden field is never offered";
}

TEST(FieldDialog, MovesTheSelectedFieldsInListOrderAndBack) {
    platform::ClientDataSet ds;
    ds.setName(QStringLiteral("Q"));
    platform::DataPacket packet;
    // The definitions carry no display label, so the name serves as the item text too; that is why
    // labels() and codes() expect the same strings below.
    for (const char* n : {"A", "B", "C", "D"})
        packet.fields.append(export_test::fieldDef(QString::fromLatin1(n), platform::FieldType::String, 5));
    packet.rows = {{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}};
    ds.setData(std::move(packet));
    TFrmExcelex dialog;
    dialog.LlenarCamposExcel(ds);
    // Items 1 and 3 are B and D. Picking two that are not neighbours shows that removing one does
    // not make the move take the wrong second item.
    dialog.LstCdgDatos->item(1)->setSelected(true);
    dialog.LstCdgDatos->item(3)->setSelected(true);
    dialog.SpdBttnAsociaUno->click();
    EXPECT_EQ(codes(*dialog.LstCdgDatos), (QStringList{"A", "C"}));
    EXPECT_EQ(codes(*dialog.LstCdgSeleccion), (QStringList{"B", "D"}));
    EXPECT_EQ(labels(*dialog.LstCdgSeleccion), (QStringList{"B", "D"}));

    // The rest is appended behind what was already chosen, so the list keeps the order of the
    // moves (B, D, then A, C) and not that of the dataset.
    dialog.SpdBttnAsociaTodo->click();
    EXPECT_EQ(codes(*dialog.LstCdgSeleccion), (QStringList{"B", "D", "A", "C"}));
    // Drops any selection the earlier moves left behind, so that only B, at index 0, goes back.
    dialog.LstCdgSeleccion->clearSelection();
    dialog.LstCdgSeleccion->item(0)->setSelected(true);
    dialog.SpdBttnDisponerUno->click();
    EXPECT_EQ(codes(*dialog.LstCdgDatos), QStringList{"B"}) << "a field moved back goes to the end";
    // B is already back, and D, A and C are appended after it in their present order. The round
    // trip therefore does not restore the original A, B, C, D.
    dialog.SpdBttnDisponerTodo->click();
    EXPECT_EQ(codes(*dialog.LstCdgDatos), (QStringList{"B", "D", "A", "C"}));
    EXPECT_TRUE(codes(*dialog.LstCdgSeleccion).isEmpty());
}

TEST(FieldDialog, OnlyOkExportsInTheOrderOfTheSelectedList) {
    platform::ClientDataSet ds;
    fillFixture(ds);
    QTemporaryDir dir;
    QStringList opened;
    // The opener is set for the whole process and the lambda refers to the local list, so it has
    // to be reset before this function returns.
    platform::DesktopOpener::setOpener([&](const QUrl& url) {
        opened << url.toLocalFile();
        return platform::SysResult::success();
    });

    TFrmExcelex closed;
    closed.scExcelExport1.FileName = dir.filePath(QStringLiteral("cerrado.xlsx"));
    // The click is queued before the call because a zero timer fires only when an event loop runs,
    // which here happens inside PStGn_CamposExp; a click placed after the call would come too
    // late.
    QTimer::singleShot(0, closed.BitBtn2, &QPushButton::click);
    closed.PStGn_CamposExp(&ds, QStringLiteral("A"));
    EXPECT_EQ(closed.windowTitle(), controls::msg::camposExpCaptionExcel());
    EXPECT_FALSE(QFile::exists(closed.scExcelExport1.FileName)) << "Cerrar exports nothing";

    TFrmExcelex dialog;
    dialog.scExcelExport1.FileName = dir.filePath(QStringLiteral("elegido.xlsx"));
    QTimer::singleShot(0, &dialog, [&dialog] {
        // The reverse of the offered order, where nom_empl is at index 1 and num_dias at index 4.
        // Moving both at once would keep the list order, so they are moved one by one.
        const QStringList wanted{"num_dias", "nom_empl"};
        for (const QString& name : wanted) {
            dialog.LstCdgDatos->clearSelection();
            // The index is looked up again for each name because every move shifts the items
            // behind it. The name must be among those offered, since indexOf gives -1 otherwise.
            dialog.LstCdgDatos->item(int(dialog.LstCdgDatos->Codigos().indexOf(name)))->setSelected(true);
            dialog.SpdBttnAsociaUno->click();
        }
        dialog.BitBtn1->click();
    });
    dialog.PStGn_CamposExp(&ds, QStringLiteral("C"));
    EXPECT_EQ(dialog.scExcelExport1.Campos, (QStringList{"num_dias", "nom_empl"}));
    EXPECT_EQ(dialog.scExcelExport1.Dataset, &ds);
    // The list is shared by both dialogs, so a single entry also proves that the closed one opened
    // nothing.
    EXPECT_EQ(opened, QStringList{dialog.scExcelExport1.FileName});
    platform::DesktopOpener::reset();
}

TEST(FieldDialog, TheDatabaseFileExportSaysSQLiteAndWritesTheChosenFields) {
    platform::ClientDataSet ds;
    fillFixture(ds);
    QTemporaryDir dir;
    TFrmExcelex dialog;
    dialog.VAccessExport1.FileName = dir.filePath(QStringLiteral("salida.sqlite"));
    QTimer::singleShot(0, &dialog, [&dialog] {
        // Item 0 is cod_empl, the first field offered, which is the only one expected in Campos.
        dialog.LstCdgDatos->item(0)->setSelected(true);
        dialog.SpdBttnAsociaUno->click();
        dialog.BitBtn1->click();
    });
    dialog.AccessExport(&ds, QStringLiteral("D"));
    EXPECT_EQ(dialog.windowTitle(), controls::msg::camposExpCaptionBaseDatos());
    EXPECT_EQ(dialog.VAccessExport1.Campos, QStringList{"cod_empl"});
    // An SQLite 3 file begins with this text, so the check looks at the content and does not
    // depend on the file's extension.
    EXPECT_TRUE(readAll(dialog.VAccessExport1.FileName).startsWith("SQLite format 3"))
        << "an SQLite database file";
}

TEST(WaitBox, ShowsTheElapsedTimeAsHoursMinutesAndSeconds) {
    // 125 seconds are 2 minutes and 5 seconds. Minutes and seconds are padded to two digits and
    // hours are not, so 10859 seconds read 3h:00m:59s.
    EXPECT_EQ(controls::TFrmEspera::elapsedText(125), QStringLiteral("0h:02m:05s"));
    EXPECT_EQ(controls::TFrmEspera::elapsedText(65), QStringLiteral("0h:01m:05s"));
    EXPECT_EQ(controls::TFrmEspera::elapsedText(3600 * 3 + 59), QStringLiteral("3h:00m:59s"));
    controls::TFrmEspera box;
    EXPECT_FALSE(box.Timer1->isActive()) << "the clock starts with the box";
    box.start();
    EXPECT_TRUE(box.Timer1->isActive());
    EXPECT_EQ(box.windowModality(), Qt::ApplicationModal);
    EXPECT_FALSE(box.windowFlags() & Qt::WindowCloseButtonHint) << "no close icon";
    // A close request only records the wish to stop: the box stays visible, cancelled() turns true
    // and pump() returns false, which is how a running export learns of it.
    box.close();
    EXPECT_TRUE(box.isVisible()) << "closing asks to stop; the exporter ends the box";
    EXPECT_TRUE(box.cancelled());
    EXPECT_FALSE(box.pump());
}

} // namespace
