/*
 * Runs a modal chooser over a scratch dataset and copies the picked row into the caller's record
 * or value list. run() is the shared path: it stores the call's arguments, opens CdsTmp through
 * VSDBQbe1, shows the dialog and turns the outcome into the answer. Accepting, by button or double
 * click, goes through BitBtnAceptarClick(), which wraps copyRow() with a snapshot so that a failed
 * copy is undone. The outcome travels back to run() in the copy flags, copyError_ and FValores.
 */
#include "windows/lookup/TCaptura.h"

#include "controls/codelists/TVsCmbCodigo.h"
#include "controls/grid/TVelmorDBgrid.h"
#include "controls/navigator/TVNavegador.h"
#include "controls/qbe/TVSDBQbe.h"
#include "controls/vpfield/TVPField.h"
#include "core/ModuleForms.h"
#include "platform/data/DataSet.h"
#include "platform/data/Exceptions.h"
#include "platform/data/Field.h"
#include "platform/data/ValueConvert.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExceptionGuard.h"
#include "windows/lookup/CapturaEntry.h"
#include "windows/lookup/CapturaMessages.h"
#include "windows/lookup/RecordSnapshot.h"

#include <QDate>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using platform::DataSet;
using platform::Field;
using platform::FieldType;

// The date format handed to the query-by-example button (the session's short date format).
const QString kFormatoFecha = QStringLiteral("dd/mm/yyyy");

// The load creates the dialog last and the unload frees it first (ModuleForms).
const struct CapturaRegistration {
    // Runs during static initialisation, before any QApplication need exist, so it registers a
    // factory and builds no widget here.
    CapturaRegistration() {
        ModuleForms::registerFactory(ModuleForms::Slot::Captura, [] { return new TCaptura(); });
    }
} capturaRegistration;

bool isEditing(const DataSet* dataSet) {
    return dataSet && (dataSet->State() == platform::dsEdit || dataSet->State() == platform::dsInsert);
}

// The product image of the brand panel: a stylised sun over two hills.
QPixmap drawBrandImage() {
    QPixmap image(64, 48);
    image.fill(QColor(240, 244, 250));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(245, 180, 40));
    p.drawEllipse(QRectF(34, 6, 18, 18));
    p.setBrush(QColor(40, 110, 170));
    p.drawEllipse(QRectF(-10, 26, 50, 40));
    p.setBrush(QColor(30, 80, 130));
    p.drawEllipse(QRectF(22, 30, 56, 40));
    p.setPen(QPen(QColor(30, 60, 100), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(image.rect().adjusted(0, 0, -1, -1));
    return image;
}

// The search text converted to the type of the column searched; false when it does not convert.
bool convertSearchText(const QString& text, const Field& field, QVariant& out) {
    // Numbers, dates and booleans must parse completely enough for ValueConvert, and out is
    // written only on success. Other types take the text unchanged, so a search in them never
    // fails to convert.
    switch (field.DataType()) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt: {
        qlonglong n = 0;
        if (!platform::ValueConvert::parseInteger(text, n))
            return false;
        out = n;
        return true;
    }
    case FieldType::Float:
    case FieldType::Currency: {
        double d = 0;
        if (!platform::ValueConvert::parseFloat(text, d))
            return false;
        out = d;
        return true;
    }
    case FieldType::Date:
    case FieldType::DateTime: {
        QDateTime dt;
        if (!platform::ValueConvert::parseDateTime(text, dt))
            return false;
        out = dt;
        return true;
    }
    case FieldType::Boolean: {
        bool b = false;
        if (!platform::ValueConvert::parseBoolean(text, b))
            return false;
        out = b;
        return true;
    }
    default:
        out = text;
        return true;
    }
}

} // namespace

TCaptura::TCaptura(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      CdsTmp(std::make_unique<QClientDataSet>()) {
    setObjectName(QStringLiteral("Captura"));
    CdsTmp->setName(QStringLiteral("CdsTmp"));
    CdsTmp->setProviderName(QStringLiteral("DtsPTemporal"));
    CdsTmp->setCompany(0);
    CdsTmp->setQAuditFields(false);
    CdsTmp->setAutoApply(false);
    // Set before anything opens CdsTmp, so the titles are applied on the first, empty open as well
    // as on later ones.
    CdsTmp->AfterOpen = [this](DataSet&) { CdsTmpAfterOpen(); };
    buildLayout();
}

// The child widgets are destroyed by the QWidget base destructor, after the member CdsTmp has
// already been freed. Without this unlinking they would still point at the dead dataset while
// being torn down.
TCaptura::~TCaptura() {
    // the grid, navigator and button forget the dataset before it goes
    Datos1->setDataSet(nullptr);
    VSDBQbe1->setDataset(nullptr);
}

void TCaptura::buildLayout() {
    Datos1 = new platform::DataSource(this);
    Datos1->setDataSet(CdsTmp.get());
    // Data and state changes share one handler because Aceptar depends on both: whether the
    // dataset is open and whether it has rows.
    Datos1->OnDataChange = [this](platform::DataSource&, Field*) { Datos1DataChange(); };
    Datos1->OnStateChange = [this](platform::DataSource&) { Datos1DataChange(); };

    VNavegador1 = new controls::TVNavegador(this);
    VNavegador1->setDataSource(Datos1);
    VNavegador1->setVisibleButtons(
        platform::navButton(platform::nbFirst) | platform::navButton(platform::nbPrior) |
        platform::navButton(platform::nbNext) | platform::navButton(platform::nbLast));

    VSDBQbe1 = new controls::TVSDBQbe(this);
    VSDBQbe1->setToolTip(lookupmsg::qbeHint());
    VSDBQbe1->setText(lookupmsg::qbeCaption());
    VSDBQbe1->setPermiteFiltro(false);
    VSDBQbe1->setRefrescar(true);
    VSDBQbe1->setSQLUpperCase(true);

    CmbCampos = new controls::TVsCmbCodigo(this);
    CmbCampos->setMaxVisibleItems(15);
    // activated fires for a choice made by the user, not for setCurrentIndex(), so filling the
    // combo in FormShow() does not trigger this handler.
    connect(CmbCampos, qOverload<int>(&QComboBox::activated), this,
            platform::guardedSlot([this](int) { CmbCamposClick(); }));

    edtBusqueda = new QLineEdit(this);
    edtBusqueda->installEventFilter(this);
    connect(edtBusqueda, &QLineEdit::textChanged, this,
            platform::guardedSlot([this](const QString&) { edtBusquedaChange(); }));
    edtValor = new QLineEdit(this);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setText(QStringLiteral("..."));
    connect(SpeedButton1, &QToolButton::clicked, this,
            platform::guardedSlot([this](bool) { SpeedButton1Click(); }));

    DBGrid1 = new controls::TVelmorDBgrid(this);
    DBGrid1->setDataSource(Datos1);
    DBGrid1->setReadOnly(true);
    DBGrid1->OnDblClick = [this](platform::DBGrid&) { DBGrid1DblClick(); };

    BitBtnAceptar = new QPushButton(lookupmsg::aceptar(), this);
    BitBtnAceptar->setDefault(true);
    connect(BitBtnAceptar, &QPushButton::clicked, this, [this] { acceptClicked(); });
    BitBtn2 = new QPushButton(lookupmsg::cancelar(), this);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    BitBtn3 = new QPushButton(lookupmsg::ayuda(), this);
    // Push buttons in a dialog are auto-default and would take over Enter when focused; with this
    // off, Aceptar stays the default button.
    BitBtn3->setAutoDefault(false);
    BitBtn2->setAutoDefault(false);

    PnlMarca = new QFrame(this);
    PnlMarca->setFrameShape(QFrame::StyledPanel);
    ImgVelmor = new QLabel(PnlMarca);
    ImgVelmor->setPixmap(drawBrandImage());
    ImgVelmor->setToolTip(lookupmsg::acercaDe());
    LblNmVersion = new QLabel(lookupmsg::marca(), PnlMarca);
    LblVersion = new QLabel(PnlMarca);
    auto* brandText = new QVBoxLayout;
    brandText->addWidget(LblNmVersion);
    brandText->addWidget(LblVersion);
    auto* brand = new QHBoxLayout(PnlMarca);
    brand->addWidget(ImgVelmor);
    brand->addLayout(brandText);

    auto* search = new QHBoxLayout;
    search->addWidget(VNavegador1);
    search->addWidget(VSDBQbe1);
    search->addWidget(new QLabel(lookupmsg::campo(), this));
    search->addWidget(CmbCampos, 1);
    search->addWidget(new QLabel(lookupmsg::busquedaIncremental(), this));
    search->addWidget(edtBusqueda, 1);
    search->addWidget(new QLabel(lookupmsg::busquedaPorValor(), this));
    search->addWidget(edtValor, 1);
    search->addWidget(SpeedButton1);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(BitBtnAceptar);
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn3);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(PnlMarca);
    bottom->addStretch(1);
    bottom->addLayout(buttons);

    auto* main = new QVBoxLayout(this);
    main->addLayout(search);
    main->addWidget(DBGrid1, 1);
    main->addLayout(bottom);
    setFixedSize(760, 460);
}

// The filter sees the key press before the line edit does, so the stored text is the one to fall
// back on. Typing x after 12 stores 12, which edtBusquedaChange() puts back if 12x does not fit
// the column.
bool TCaptura::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edtBusqueda && event->type() == QEvent::KeyPress)
        gStBusquedaAnterior = edtBusqueda->text(); // the text before the key takes effect
    return QDialog::eventFilter(watched, event);
}

bool TCaptura::EjecutarCaptura(AppServerConnection* Servidor, DataSet* DataSet, const QStringList& SQL,
                               const QStringList& Variables, const QStringList& Destino, QStringList& Valores,
                               const QStringList& Titulos, const QString& Titulo) {
    return run(Servidor, DataSet, SQL, Variables, &Destino, Valores, Titulos, Titulo);
}

bool TCaptura::EjecutarCapturaValores(AppServerConnection* Servidor, const QStringList& SQL,
                                      const QStringList& Variables, QStringList& Valores,
                                      const QStringList& Titulos, const QString& Titulo) {
    // The null dataset and null Destino switch copyRow() to collecting values without writing any
    // field.
    return run(Servidor, nullptr, SQL, Variables, nullptr, Valores, Titulos, Titulo);
}

bool TCaptura::run(AppServerConnection* Servidor, DataSet* DataSet, const QStringList& SQL,
                   const QStringList& Variables, const QStringList* Destino, QStringList& Valores,
                   const QStringList& Titulos, const QString& Titulo) {
    // The dialog instance serves many calls, so the outcome of the previous one is wiped first.
    // copyRan_ stays false when the user cancels, which tells run() that the other copy flags
    // carry no meaning.
    gBoCapturaAceptada = false;
    copyRan_ = false;
    copyComplete_ = false;
    copyWroteAll_ = false;
    copyError_ = nullptr;
    FVariables = Variables;
    FValores.clear();
    FDestino = Destino ? *Destino : QStringList();
    FDataSet = DataSet;
    setWindowTitle(Titulo);

    // The destructor runs on a normal return and on an exception alike. gLsTitulos points at the
    // caller's list, so it must not outlive this call.
    struct CallScope { // the titles belong to this call only; the scratch dataset closes whatever happens
        TCaptura& dialog;
        ~CallScope() {
            gLsTitulos = nullptr;
            dialog.CdsTmp->Close();
            dialog.hide();
        }
    } scope{*this};

    CdsTmp->Close();
    CdsTmp->setProvider(Servidor);
    CdsTmp->setCommandText(QString());
    CdsTmp->setCommandText(SQL.join(u'\n'));
    VSDBQbe1->setDataset(CdsTmp.get());
    // Has to be in place before the first Vquery() below, because CdsTmpAfterOpen() reads the
    // titles from it.
    gLsTitulos = &Titulos;

    bool hasWhere = false;
    // Any line containing WHERE, in upper or lower case, sets the tag to 1, and the extra
    // condition then joins with AND. For "select A from T" the tag is 0 and the first open adds "
    // WHERE 1=0"; for "select A from T where B=1" it adds " AND 1=0".
    for (const QString& line : SQL)
        hasWhere = hasWhere || line.toUpper().contains(QLatin1String("WHERE"));
    VSDBQbe1->setTag(hasWhere ? 1 : 0);
    VSDBQbe1->setFormatoFecha(kFormatoFecha);
    VSDBQbe1->setRefrescar(true);
    VSDBQbe1->Inicializar(false);
    // fields only: the titles and the field combo are prepared on an empty first open
    VSDBQbe1->Vquery(VSDBQbe1->Tag() == 0 ? QStringLiteral(" WHERE 1=0") : QStringLiteral(" AND 1=0"));

    DBGrid1->setEnabled(true);
    setWindowModality(Qt::ApplicationModal);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    // Called directly, before exec() starts the event loop, so the list and the field combo are
    // filled by the time the user can act.
    FormShow();
    const int modal = exec();

    // A double click closes through reject(), so its acceptance is known from the flag alone.
    // Either way this says only that the user accepted, not that the copy worked.
    bool result = modal == QDialog::Accepted || gBoCapturaAceptada;
    // With a record that is not being edited, copyRow() reaches its end, so copyComplete_ is true,
    // but copyWroteAll_ is false and the answer becomes false.
    if (copyRan_ && !(copyComplete_ && copyWroteAll_))
        result = false; // accepted, but not every destination field received its value
    // FValores is empty after a cancel or a failed copy, and the caller's Valores then keeps what
    // it held.
    if (!FValores.isEmpty()) {
        Valores.clear();
        for (const QString& value : FValores)
            Valores.append(value);
    }
    // Raised here, once exec() has returned, since an exception must not travel through Qt's event
    // loop. CallScope still closes the dataset and hides the dialog while the stack unwinds.
    if (copyError_)
        std::rethrow_exception(copyError_);
    return result;
}

void TCaptura::FormShow() {
    VSDBQbe1->setAutoRaise(false);
    LblVersion->setText(lookupmsg::version(QDate::currentDate()));
    if (FBoAbrir)
        VSDBQbe1->Vquery(QString());
    else
        VSDBQbe1->Click();

    // Codes and visible items are cleared and filled in step, so position i in both lists means
    // column i of CdsTmp. edtBusquedaChange() relies on this to get from the chosen title to a
    // field name.
    CmbCampos->clear();
    CmbCampos->Codigos().clear();
    const bool titled = gLsTitulos && !gLsTitulos->isEmpty();
    for (int i = 0; i < CdsTmp->FieldCount(); ++i) {
        const QString name = CdsTmp->Fields().at(i)->FieldName();
        CmbCampos->Codigos().append(name);
        // a column without a title (a short title list, already reported) shows its field name
        CmbCampos->addItem(titled && i < gLsTitulos->size() ? gLsTitulos->at(i) : name);
    }
    if (CmbCampos->count() > 0)
        CmbCampos->setCurrentIndex(0);
    edtBusqueda->clear();
    edtValor->clear();
}

void TCaptura::CdsTmpAfterOpen() {
    if (gLsTitulos == nullptr || gLsTitulos->isEmpty())
        return;
    // Labels are set for all columns or for none: with 3 titles for 4 columns the message appears
    // and the fields keep their own labels. The equal count also keeps the index into the titles
    // within range.
    if (gLsTitulos->size() != CdsTmp->FieldCount()) {
        platform::ShowMessage(lookupmsg::faltaTitulos());
        return;
    }
    for (int i = 0; i < CdsTmp->FieldCount(); ++i)
        CdsTmp->Fields().at(i)->setDisplayLabel(gLsTitulos->at(i));
}

void TCaptura::Datos1DataChange() {
    // Active() is tested first, so a closed dataset is never asked for its record count.
    BitBtnAceptar->setEnabled(CdsTmp->Active() && CdsTmp->RecordCount() > 0);
}

void TCaptura::acceptClicked() {
    // accept() follows whether or not the copy succeeded, so the dialog also closes after a
    // parameter fault. run() then answers false from the copy flags.
    platform::guarded([this] { BitBtnAceptarClick(); });
    accept();
}

void TCaptura::DBGrid1DblClick() {
    // An empty list ignores the double click, in line with Aceptar being disabled then.
    if (!CdsTmp->Active() || CdsTmp->RecordCount() == 0)
        return;
    BitBtnAceptarClick();
    gBoCapturaAceptada = true;
    reject(); // the flag overrides the Cancel result
}

void TCaptura::CmbCamposClick() {
    // Emptying the box calls edtBusquedaChange(), which returns at once on empty text, so the
    // current row does not move.
    edtBusqueda->clear();
    edtValor->clear();
}

void TCaptura::edtBusquedaChange() {
    const QString text = edtBusqueda->text();
    if (text.isEmpty() || !CdsTmp->Active())
        return;
    // The search column is looked up by name on each change, so a newly chosen column takes effect
    // with the next text typed.
    const Field* field = CdsTmp->FindField(CmbCampos->selectedCode());
    if (field == nullptr)
        return;
    QVariant value;
    if (!convertSearchText(text, *field, value)) {
        // the text does not fit the column: the previous text comes back, silently
        if (restoringSearch_)
            return;
        // setText() emits textChanged synchronously and re-enters this method. The flag stops the
        // recursion when the previous text does not convert either. When it does, as 12 after a
        // rejected 12x, the inner call locates the row for 12 again.
        restoringSearch_ = true;
        edtBusqueda->setText(gStBusquedaAnterior);
        restoringSearch_ = false;
        edtValor->clear();
        return;
    }
    CdsTmp->Locate(field->FieldName(), value, platform::loCaseInsensitive | platform::loPartialKey);
}

void TCaptura::SpeedButton1Click() {
    // No key press in the search box precedes this click, so the fallback text is stored here. A
    // value that does not fit the column then returns the box to its earlier text. A changed text
    // starts the search through textChanged.
    gStBusquedaAnterior = edtBusqueda->text();
    edtBusqueda->setText(edtValor->text());
}

Field* TCaptura::resultField(const QString& upperName) const {
    // upperName must already be trimmed and in upper case, as copyRow() passes it. If two columns
    // match, the first one wins; no match gives nullptr.
    for (Field* field : CdsTmp->Fields()) {
        if (field->FieldName().trimmed().toUpper() == upperName)
            return field;
    }
    return nullptr;
}

bool TCaptura::BitBtnAceptarClick() {
    copyRan_ = true;
    copyComplete_ = false;
    // Starts true and is lowered by copyRow() for a line it could not write. With no Variables
    // lines nothing lowers it, so accepting counts as a full copy without values.
    copyWroteAll_ = true;
    copyError_ = nullptr;
    FValores.clear();
    const bool editing = isEditing(FDataSet);
    // The snapshot is taken before the first write, and only for a record being edited, because
    // copyRow() writes to no other.
    const RecordSnapshot before = editing ? RecordSnapshot::take(*FDataSet) : RecordSnapshot();
    // copyRow() changes the picker's lookup value as well as the record, so it is saved for the
    // same undo.
    const QString lookUpBefore = gBotonCaptura ? gBotonCaptura->LookUpValue() : QString();

    bool complete = false;
    try {
        complete = copyRow();
    } catch (...) {
        // Held instead of passed on, so that the undo below runs first and run() can raise it
        // after the dialog has closed.
        copyError_ = std::current_exception();
    }
    if (!complete) {
        // check everything, write, and on the first fault put the record back as it was
        if (editing && FDataSet)
            before.restore(*FDataSet);
        if (gBotonCaptura)
            gBotonCaptura->setLookUpValue(lookUpBefore);
        FValores.clear();
    }
    copyComplete_ = complete;
    return complete;
}

bool TCaptura::copyRow() {
    for (int i = 0; i < FVariables.size(); ++i) {
        const QString v = FVariables[i].trimmed().toUpper();
        if (v.isEmpty()) {
            platform::ShowMessage(lookupmsg::variableVacia(i + 1));
            return false;
        }
        FVariables[i] = v;
        Field* source = resultField(v);
        if (source == nullptr) {
            if (FDataSet) {
                platform::ShowMessage(lookupmsg::variableNoExiste(v));
                return false;
            }
            source = &CdsTmp->FieldByName(v); // values only: the dataset's own error names the column
        }
        // Collected before the destination is examined, so a record that is not being edited still
        // yields its values.
        FValores.append(source->Text());
        if (FDataSet == nullptr)
            continue;

        const QString d = FDestino.value(i).trimmed().toUpper();
        if (d.isEmpty()) {
            platform::ShowMessage(lookupmsg::destinoVacio(i + 1));
            return false;
        }
        FDestino[i] = d;
        if (!isEditing(FDataSet)) {
            // The loop goes on to collect the remaining values, while the lowered flag makes run()
            // answer false.
            copyWroteAll_ = false;
            continue;
        } // the dialog does not put the dataset into edit

        // Repeated for every line written, from the same chosen row. An empty LookUpField clears
        // the lookup value; an unknown one is reported, but the copy continues.
        if (gBotonCaptura) {
            const QString lookUpField = gBotonCaptura->LookUpField();
            if (lookUpField.isEmpty()) {
                gBotonCaptura->setLookUpValue(QString());
            } else if (const Field* lookUp = CdsTmp->FindField(lookUpField.trimmed())) {
                gBotonCaptura->setLookUpValue(lookUp->AsString());
            } else {
                platform::MessageDlg(lookupmsg::lookUpFieldNoEncontrado(gBotonCaptura->Name(), lookUpField),
                                     platform::mtError, platform::mbOK);
            }
        }

        Field& destination = FDataSet->FieldByName(d);
        // quint16 keeps the low 16 bits, so a tag of 65541 gives 5, and kTagUnchecked is added to
        // a number from 0 to 65535.
        const qint64 tag = quint16(destination.Tag());
        destination.setTag(tag + controls::TVPField::kTagUnchecked); // the picker's own check lets it through
        try {
            destination.setText(source->Text());
        } catch (...) {
            // The mark must come off on the failure path too, or later edits of this field would
            // still carry it. The rethrow reaches BitBtnAceptarClick(), which undoes the lines
            // written so far.
            destination.setTag(tag);
            throw;
        }
        destination.setTag(tag);
    }
    return true;
}
