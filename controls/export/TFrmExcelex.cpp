/*
 * Builds the dialog in which a user chooses and orders dataset fields, then runs one of two
 * exporters on the choice. The entry points store the user-type letter, fill the left list, run
 * the dialog and, after OK, pass on the field names of the right list. Each list keeps labels in
 * its items and field names in Codigos, and row i of one must describe entry i of the other. Moves
 * between the lists go through move(), which keeps the two in step. The order of the right list
 * becomes the column order of the export.
 */
#include "controls/export/TFrmExcelex.h"

#include "controls/Messages.h"
#include "controls/codelists/TVsListCodigo.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace controls {

namespace {

TVsListCodigo* codeList(QWidget* parent, const QString& name) {
    auto* list = new TVsListCodigo(parent);
    list->setObjectName(name);
    // Several rows can be marked at once; the ">" and "<" buttons move the whole selection, not
    // just one row.
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setUniformItemSizes(true);
    list->setFrameShape(QFrame::Box);
    return list;
}

QToolButton* moveButton(QWidget* parent, const QString& name, const QString& arrow) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(arrow);
    button->setAutoRaise(true);
    return button;
}

QLabel* boldLabel(QWidget* parent, const QString& text) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace

// Both exporters receive the dialog as the parent of the wait box they show while they run.
TFrmExcelex::TFrmExcelex(QWidget* parent) : QDialog(parent), scExcelExport1(this), VAccessExport1(this) {
    setObjectName(QStringLiteral("FrmExcelex"));
    setWindowTitle(QStringLiteral("Velmor - Exportar Excel"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(432, 348);
    scExcelExport1.ShowExcelAfterExport = true;

    auto* root = new QVBoxLayout(this);
    auto* header = new QHBoxLayout;
    auto* picture = new QLabel(QStringLiteral("Velmor"), this);
    picture->setObjectName(QStringLiteral("ImgVelmor"));
    picture->setToolTip(msg::camposExpAcerca());
    header->addWidget(picture);
    auto* titles = new QVBoxLayout;
    titles->addWidget(boldLabel(this, msg::camposExpExportar()));
    titles->addWidget(boldLabel(this, msg::camposExpSeleccion()));
    header->addLayout(titles, 1);
    root->addLayout(header);

    auto* lists = new QGridLayout;
    lists->addWidget(new QLabel(msg::camposExpDisponibles(), this), 0, 0);
    lists->addWidget(new QLabel(msg::camposExpSeleccionados(), this), 0, 2);
    LstCdgDatos = codeList(this, QStringLiteral("LstCdgDatos"));
    LstCdgSeleccion = codeList(this, QStringLiteral("LstCdgSeleccion"));
    lists->addWidget(LstCdgDatos, 1, 0);
    lists->addWidget(LstCdgSeleccion, 1, 2);
    auto* buttons = new QVBoxLayout;
    SpdBttnAsociaUno = moveButton(this, QStringLiteral("SpdBttnAsociaUno"), QStringLiteral(">"));
    SpdBttnAsociaTodo = moveButton(this, QStringLiteral("SpdBttnAsociaTodo"), QStringLiteral(">>"));
    SpdBttnDisponerUno = moveButton(this, QStringLiteral("SpdBttnDisponerUno"), QStringLiteral("<"));
    SpdBttnDisponerTodo = moveButton(this, QStringLiteral("SpdBttnDisponerTodo"), QStringLiteral("<<"));
    buttons->addStretch(1);
    for (QToolButton* b : {SpdBttnAsociaUno, SpdBttnAsociaTodo, SpdBttnDisponerUno, SpdBttnDisponerTodo})
        buttons->addWidget(b);
    buttons->addStretch(1);
    lists->addLayout(buttons, 1, 1);
    root->addLayout(lists, 1);

    auto* bottom = new QHBoxLayout;
    BitBtn1 = new QPushButton(msg::camposExpAceptar(), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(msg::camposExpCerrar(), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    bottom->addStretch(1);
    bottom->addWidget(BitBtn1);
    bottom->addWidget(BitBtn2);
    root->addLayout(bottom);

    connect(SpdBttnAsociaUno, &QToolButton::clicked, this, [this] { SpdBttnAsociaUnoClick(); });
    connect(SpdBttnAsociaTodo, &QToolButton::clicked, this, [this] { SpdBttnAsociaTodoClick(); });
    connect(SpdBttnDisponerUno, &QToolButton::clicked, this, [this] { SpdBttnDisponerUnoClick(); });
    connect(SpdBttnDisponerTodo, &QToolButton::clicked, this, [this] { SpdBttnDisponerTodoClick(); });
    // A double click moves that list's selected fields, as its button does.
    connect(LstCdgDatos, &QListWidget::itemDoubleClicked, this, [this] { SpdBttnAsociaUno->click(); });
    connect(LstCdgSeleccion, &QListWidget::itemDoubleClicked, this, [this] { SpdBttnDisponerUno->click(); });
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

TFrmExcelex::~TFrmExcelex() = default;

void TFrmExcelex::PStGn_CamposExp(platform::DataSet* FDataset, const QString& pStTipoUsuario) {
    setWindowTitle(msg::camposExpCaptionExcel());
    // Stored before the list is filled, because fill() asks CampoExportable, which reads FUsuario.
    FUsuario = pStTipoUsuario;
    // With a null dataset the dialog still opens, with nothing filled in; the refusal comes after
    // OK, from the check in ExportDataSet.
    if (FDataset != nullptr)
        LlenarCamposExcel(*FDataset);
    if (exec() != QDialog::Accepted)
        return;
    // The dialog has closed but still exists, so its lists can be read here.
    scExcelExport1.Campos = LstCdgSeleccion->Codigos();
    scExcelExport1.Dataset = FDataset;
    scExcelExport1.ExportDataSet();
}

// Same sequence as PStGn_CamposExp, but fill() offers data fields only and the database exporter
// runs. A null dataset is passed on as well, and ExportarDataSet raises the error.
void TFrmExcelex::AccessExport(platform::DataSet* FDataset, const QString& pStTipoUsuario) {
    setWindowTitle(msg::camposExpCaptionBaseDatos());
    FUsuario = pStTipoUsuario;
    if (FDataset != nullptr)
        LlenarCamposAccess(*FDataset);
    if (exec() != QDialog::Accepted)
        return;
    VAccessExport1.Campos = LstCdgSeleccion->Codigos();
    VAccessExport1.Dataset = FDataset;
    VAccessExport1.ExportarDataSet();
}

void TFrmExcelex::LlenarCamposExcel(platform::DataSet& FDataset) {
    fill(FDataset, false);
}

void TFrmExcelex::LlenarCamposAccess(platform::DataSet& FDataset) {
    fill(FDataset, true);
}

void TFrmExcelex::fill(platform::DataSet& FDataset, bool dataFieldsOnly) {
    // Labels and names are emptied together in both lists, so a repeated fill neither doubles
    // entries nor leaves names without a label.
    LstCdgDatos->clear();
    LstCdgDatos->Codigos().clear();
    LstCdgSeleccion->clear();
    LstCdgSeleccion->Codigos().clear();
    for (const platform::Field* field : FDataset.Fields()) {
        // Hidden and binary fields are dropped for every user type; CampoExportable can only take
        // away more.
        if (!CampoExportable(*field) || !field->Visible() || field->DataType() == platform::FieldType::Blob)
            continue;
        if (dataFieldsOnly && field->FieldKind() != platform::FieldKind::Data)
            continue;
        LstCdgDatos->addItem(field->DisplayLabel());
        LstCdgDatos->Codigos().append(field->FieldName());
    }
}

// The letters are compared with their case: "C" is filtered, "c" gets the full list.
bool TFrmExcelex::CampoExportable(const platform::Field& field) const {
    if (FUsuario == QLatin1String("C") || FUsuario == QLatin1String("D"))
        return NoEsCampoAuditoria(field);
    return true;
}

// The name is compared in upper case, so act_hora is filtered like ACT_HORA. The CAS_CONT
// condition matters to direct callers, since fill() drops hidden fields itself.
bool TFrmExcelex::NoEsCampoAuditoria(const platform::Field& field) {
    const QString name = field.FieldName().toUpper();
    if (name == QLatin1String("ACT_USUA") || name == QLatin1String("ACT_HORA") ||
        name == QLatin1String("ACT_ESTA"))
        return false;
    return !(name == QLatin1String("CAS_CONT") && !field.Visible());
}

// Moves row i and its name to the end of the other list. The row must exist, because item(i) is
// dereferenced. Example: with labels A, B, C and i = 1, the target gains B and its name, and the
// source keeps A, C and their two names. Inside this class the method hides QWidget::move.
void TFrmExcelex::move(TVsListCodigo& from, TVsListCodigo& to, int i) {
    to.addItem(from.item(i)->text());
    to.Codigos().append(from.Codigos().value(i));
    // takeItem hands over ownership of the item, so it is deleted here; its text was copied above.
    delete from.takeItem(i);
    if (i < from.Codigos().size())
        from.Codigos().removeAt(i);
}

void TFrmExcelex::MoverASeleccion(int i) {
    move(*LstCdgDatos, *LstCdgSeleccion, i);
}

void TFrmExcelex::MoverADisponibles(int i) {
    move(*LstCdgSeleccion, *LstCdgDatos, i);
}

// i advances only past rows that stay. With rows 0 to 3 and 1 and 2 selected, row 0 is passed, row
// 1 moves, the old row 2 is now at 1 and moves too, and the old row 3 stays.
void TFrmExcelex::SpdBttnAsociaUnoClick() {
    for (int i = 0; i < LstCdgDatos->count();) {
        if (LstCdgDatos->item(i)->isSelected())
            MoverASeleccion(i); // the next entry has taken its place
        else
            ++i;
    }
}

// Taking row 0 each time keeps the fields in their order; taking the last row would reverse them.
void TFrmExcelex::SpdBttnAsociaTodoClick() {
    while (LstCdgDatos->count() > 0)
        MoverASeleccion(0);
}

// Fields that go back are appended to the available list and do not return to their earlier place.
void TFrmExcelex::SpdBttnDisponerUnoClick() {
    for (int i = 0; i < LstCdgSeleccion->count();) {
        if (LstCdgSeleccion->item(i)->isSelected())
            MoverADisponibles(i);
        else
            ++i;
    }
}

void TFrmExcelex::SpdBttnDisponerTodoClick() {
    while (LstCdgSeleccion->count() > 0)
        MoverADisponibles(0);
}

} // namespace controls
