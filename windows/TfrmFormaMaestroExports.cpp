// The master form's exports: Excel and the database file through the export field dialog, the
// tab-separated text and the XML data packet written directly, the "Exportar" menu and the level names
// of a descendant's export query.
#include "windows/TfrmFormaMaestro.h"

#include "controls/Messages.h"
#include "controls/export/DataPacketXmlWriter.h"
#include "controls/export/DataSetTextExport.h"
#include "controls/export/TDtmGnArbol.h"
#include "controls/export/TFrmExcelex.h"
#include "core/QClientDataSet.h"
#include "core/QDCOMConnection.h"
#include "windows/MasterFormGlobals.h"
#include "windows/MasterFormMessages.h"

#include "platform/data/Exceptions.h"
#include "platform/data/Field.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExceptionGuard.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

using platform::DataSet;

namespace {

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// The hourglass while a file is written; the default cursor back in every case.
class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    // A copy would restore the cursor twice for a single override and take away one set by
    // somebody else.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// The part of a statement from its first WHERE (sought in capitals) to its end, trimmed.
QString whereTail(const QString& statement) {
    // For "select A from T where A=1 order by A" the result is "where A=1 order by A": the search
    // uses capitals, but the text is cut from the original. Without a WHERE the result is empty.
    const qsizetype at = statement.toUpper().indexOf(QLatin1String("WHERE"));
    return at < 0 ? QString() : statement.mid(at).trimmed();
}

// The order of the tests matters: a missing or closed dataset counts as having no records and is
// not asked for its contents.
bool hasRecords(const DataSet* ds) {
    return ds != nullptr && ds->Active() && !ds->IsEmpty();
}

} // namespace

// Creates the four actions that habilitarExportaciones dereferences, so it must run before that
// method. The menu bar and both tool buttons must already exist.
void TfrmFormaMaestro::buildExports() {
    MnuExportar = new QMenu(text(MasterFormText::MenuExportar), MainMenu);
    MnuExportar->setObjectName(QStringLiteral("MnuExportar"));
    // Before the "?" menu, the last of the bar.
    const QList<QAction*> menus = MainMenu->actions();
    // Inserting before a null action appends, which covers a menu bar that is still empty.
    MainMenu->insertMenu(menus.isEmpty() ? nullptr : menus.last(), MnuExportar);
    // Each entry gets a caption, an object name and a guarded call of a member function. The Excel
    // and database entries share their handlers with the tool buttons, so both routes behave
    // alike.
    const auto item = [this](const QString& name, const char* caption, void (TfrmFormaMaestro::*handler)()) {
        QAction* a = MnuExportar->addAction(text(caption));
        a->setObjectName(name);
        connect(a, &QAction::triggered, this,
                platform::guardedSlot([this, handler](bool) { (this->*handler)(); }));
        return a;
    };
    Texto1 = item(QStringLiteral("Texto1"), MasterFormText::MenuTexto, &TfrmFormaMaestro::Texto1Click);
    MnuIExportXML =
        item(QStringLiteral("MnuIExportXML"), MasterFormText::MenuXml, &TfrmFormaMaestro::MnuIExportXMLClick);
    MnuExportarExcel = item(QStringLiteral("MnuExportarExcel"), MasterFormText::MenuExportarExcel,
                            &TfrmFormaMaestro::SpBExcelClick);
    MnuExportarAccess = item(QStringLiteral("MnuExportarAccess"), MasterFormText::MenuExportarAccess,
                             &TfrmFormaMaestro::spAccessExportClick);
    connect(SpExportaExcel, &QToolButton::clicked, this,
            platform::guardedSlot([this](bool) { SpBExcelClick(); }));
    connect(spAccessExport, &QToolButton::clicked, this,
            platform::guardedSlot([this](bool) { spAccessExportClick(); }));
}

// Switches menu entries and tool buttons together, so that an export disabled in one place cannot
// be started from the other.
void TfrmFormaMaestro::habilitarExportaciones(bool enabled) {
    for (QAction* a : {Texto1, MnuIExportXML, MnuExportarExcel, MnuExportarAccess})
        a->setEnabled(enabled);
    SpExportaExcel->setEnabled(enabled);
    spAccessExport->setEnabled(enabled);
}

void TfrmFormaMaestro::spAccessExportClick() {
    DataSet* master = dtsFrm->DataSet();
    // Stops before the dialog is built when there is nothing to export; the exception carries the
    // message for the user.
    if (!hasRecords(master))
        throw platform::Exception(text(MasterFormText::SinRegistrosExportar));
    controls::TFrmExcelex dialog(this);
    dialog.AccessExport(master, gStTipUsua);
}

void TfrmFormaMaestro::SpBExcelClick() {
    DataSet* master = dtsFrm->DataSet();
    if (!hasRecords(master))
        throw platform::Exception(text(MasterFormText::SinRegistrosExportar));
    // Without an export query of its own, the form offers the master dataset itself to the field
    // dialog.
    if (gStSqlExcel.trimmed().isEmpty()) {
        controls::TFrmExcelex dialog(this);
        dialog.PStGn_CamposExp(master, gStTipUsua);
        return;
    }

    // The descendant's export query, run with the master query's conditions.
    struct Cleanup {
        // Holds a reference to the member and empties it on every way out, exceptions included. As
        // it is declared before the dialog below, it is destroyed after it, so the dataset
        // outlives the dialog that uses it.
        std::unique_ptr<QClientDataSet>& ds;
        ~Cleanup() { ds.reset(); }
    } cleanup{CdsExpExcel};
    CdsExpExcel = std::make_unique<QClientDataSet>();
    CdsExpExcel->setName(gStCodProg);
    {
        WaitCursor hourglass;
        // Lets pending repaints through while holding back clicks and keys, so the user cannot
        // start a second export in the middle of this one.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        CdsTmpExpExcel->Close();
        auto* masterClient = dynamic_cast<platform::ClientDataSet*>(master);
        const QString masterSql = masterClient ? masterClient->CommandText() : QString();
        // With "SELECT A FROM T" here and a master statement ending in "WHERE A=:X", the export
        // runs "SELECT A FROM T WHERE A=:X". A master without conditions adds just a blank.
        CdsTmpExpExcel->setCommandText(gStSqlExcel + u' ' + whereTail(masterSql));
        if (masterClient != nullptr) {
            const platform::Params& from = masterClient->Params();
            platform::Params& to = CdsTmpExpExcel->Params();
            // Parameters are matched by position, not by name, and copying stops at the shorter
            // list. The export query's parameters must therefore follow the master's order.
            for (int i = 0; i < from.Count() && i < to.Count(); ++i) {
                to.Items(i).setDataType(from.Items(i).DataType());
                to.Items(i).setValue(from.Items(i).Value());
            }
        }
        CdsTmpExpExcel->Open();
        if (CdsTmpExpExcel->IsEmpty())
            throw platform::Exception(text(MasterFormText::ConsultaExportVacia));
        bool memo = false, binary = false;
        for (const platform::Field* f : CdsTmpExpExcel->Fields()) {
            memo = memo || f->DataType() == platform::FieldType::Memo;
            binary = binary || f->DataType() == platform::FieldType::Blob;
        }
        // The combined case has to come first, or the single tests would report just one of the
        // two kinds.
        if (memo && binary)
            throw platform::Exception(text(MasterFormText::CamposMemoYBinarios));
        if (binary)
            throw platform::Exception(text(MasterFormText::CamposBinarios));
        if (memo)
            throw platform::Exception(text(MasterFormText::CamposMemo));

        QStringList names;
        for (const platform::Field* f : CdsTmpExpExcel->Fields()) {
            // The fields are built by hand because the calculated level columns must stand beside
            // the data fields in the same dataset.
            platform::Field& copy = CdsExpExcel->addField(f->FieldName(), f->DataType(), f->Size());
            copy.setDisplayLabel(f->FieldName());
            copy.setDisplayWidth(f->DisplayWidth());
            // Kept in capitals so that the search for the COD_NIV columns does not depend on the
            // case the query returns.
            names.append(f->FieldName().toUpper());
        }
        bool allLevels = true;
        for (int n = 1; n <= 7; ++n) {
            const bool present = names.contains(QStringLiteral("COD_NIV%1").arg(n));
            allLevels = allLevels && present;
            // A level without its code column gets no name column, and an existing name column is
            // not added twice. The codes column hangs on level 7 and is skipped with it.
            if (!present || CdsExpExcel->FindField(QStringLiteral("DtfNmbNiv%1").arg(n)) != nullptr)
                continue;
            platform::Field& level =
                CdsExpExcel->addField(QStringLiteral("DtfNmbNiv%1").arg(n), platform::FieldType::String, 90,
                                      platform::FieldKind::Calculated);
            level.setDisplayLabel(controls::msg::nombreNivel(n));
            level.setDisplayWidth(90);
            if (n == 7) {
                platform::Field& codes =
                    CdsExpExcel->addField(QStringLiteral("DtfCodNiveles"), platform::FieldType::String, 20,
                                          platform::FieldKind::Calculated);
                codes.setDisplayLabel(controls::msg::codigosNivel());
                codes.setDisplayWidth(20);
            }
        }
        // The calculation is attached only if COD_NIV1 to COD_NIV7 are all present; a single gap,
        // say COD_NIV5, leaves it off.
        if (allLevels)
            CdsExpExcel->OnCalcFields = [this](DataSet& ds) { ExpExcelOnCalcFields(ds); };

        platform::DataPacket packet;
        // The packet takes its structure from the query result, so the calculated columns are not
        // part of it. Each row's values follow the order of that result's fields.
        packet.fields = CdsTmpExpExcel->FieldDefs();
        CdsTmpExpExcel->First();
        while (!CdsTmpExpExcel->Eof()) {
            QVector<QVariant> row;
            row.reserve(CdsTmpExpExcel->FieldCount());
            for (const platform::Field* f : CdsTmpExpExcel->Fields())
                row.append(f->Value());
            packet.rows.append(std::move(row));
            CdsTmpExpExcel->Next();
        }
        CdsExpExcel->setData(std::move(packet));

        for (platform::Field* f : CdsExpExcel->Fields()) {
            // Calculated columns have no counterpart in the master and keep the labels given
            // above.
            if (f->FieldKind() != platform::FieldKind::Data)
                continue;
            // Every data field of the export query must exist in the master under the same name,
            // since its caption and visibility come from there. One extra column is enough to
            // refuse the export.
            const platform::Field* original = master->FindField(f->FieldName());
            if (original == nullptr)
                throw platform::Exception(text(MasterFormText::EstructuraExportacion));
            f->setDisplayLabel(original->DisplayLabel());
            f->setVisible(original->Visible());
        }
    }
    // By now the inner block has ended and restored the cursor, so the dialog does not open under
    // the hourglass.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    controls::TFrmExcelex dialog(this);
    dialog.PStGn_CamposExp(CdsExpExcel.get(), gStTipUsua);
}

// Runs for a record whose calculated fields are needed and leaves the filling of the level columns
// to DtmGnArbol. A missing DtmGnArbol is an error; a missing RMT_NIVE field merely passes 0 as the
// node.
void TfrmFormaMaestro::ExpExcelOnCalcFields(DataSet& DataSet) {
    if (DtmGnArbol == nullptr)
        throw platform::Exception(text(MasterFormText::SinArbolNomina));
    const platform::Field* node = DataSet.FindField(QStringLiteral("RMT_NIVE"));
    DtmGnArbol->PGn_LlenarNiveles(DCOMCnction, DataSet, node ? node->AsInteger() : 0, gStCodEmpr);
}

// An empty result means that no file was chosen. A name made of blanks is trimmed to the same
// result, so callers need one test.
QString TfrmFormaMaestro::askExportFile(const QString& suffix, const QString& filter) {
    const std::optional<QString> chosen =
        platform::saveFileDialog(text(MasterFormText::TituloExportar), QString(), {filter}, suffix);
    return chosen ? chosen->trimmed() : QString();
}

void TfrmFormaMaestro::Texto1Click() {
    DataSet* master = dtsFrm->DataSet();
    if (master == nullptr)
        return;
    const QString path = askExportFile(QStringLiteral("txt"), text(MasterFormText::FiltroTexto));
    if (path.isEmpty())
        return;
    // Created after the file dialog, so that the hourglass covers the writing alone and goes away
    // even if the writer throws.
    WaitCursor hourglass;
    controls::DataSetTextExport::writeFile(*master, gBoAuditor, path);
}

// Like the text export, this needs a dataset but does not test for records; a cancelled dialog
// ends it without a message. The auditor flag is not passed here, unlike in Texto1Click.
void TfrmFormaMaestro::MnuIExportXMLClick() {
    DataSet* master = dtsFrm->DataSet();
    if (master == nullptr)
        return;
    const QString path = askExportFile(QStringLiteral("xml"), text(MasterFormText::FiltroXml));
    if (path.isEmpty())
        return;
    WaitCursor hourglass;
    controls::DataPacketXmlWriter::writeFile(*master, path);
}
