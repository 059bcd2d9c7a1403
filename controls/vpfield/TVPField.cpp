/*
 * Checks a value typed into a data field by running a lookup statement for it, and refuses the
 * value with EAbort when no row comes back. Conectar_Eventos numbers the pickers, stores them in
 * one process-wide table and replaces the handlers of their first destination field. From then on
 * the field's Tag leads CampoValidate back to the picker, whose checkTypedValue binds the value
 * into a query shared by all pickers. A value that passes goes on to the handlers the field had
 * before. The parameters must be set before the pickers are connected.
 */
#include "controls/vpfield/TVPField.h"

#include "controls/vpfield/LookupCondition.h"
#include "controls/vpfield/VPFieldMessages.h"
#include "core/ModuleApplication.h"
#include "core/QClientDataSet.h"
#include "platform/data/DataSet.h"
#include "platform/data/Exceptions.h"
#include "platform/data/Field.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <array>

namespace controls {

namespace {

using platform::Field;
using platform::FieldType;

const QString kParamName = QStringLiteral("PVPFIELDVALOR");

// The picker table shared by every picker of the process (main thread only).
struct PickerTable {
    // Guarded pointers: the entry of a destroyed picker reads as null, so a field that still
    // carries its slot number finds no picker instead of a dangling one. Slot n sits at index n -
    // 1.
    std::array<QPointer<TVPField>, TVPField::kMaxPickers> pickers;
    quint16 count = 0;
};

PickerTable& table() {
    static PickerTable instance;
    return instance;
}

// The lookup query shared by every picker: statements set at run time, opened and closed per check.
QClientDataSet& sharedQuery() {
    static QClientDataSet query;
    // The lambda runs once, on the first call; later calls get the same query with whatever
    // statement the last check left in it.
    static const bool prepared = [] {
        query.setName(QStringLiteral("CdsVPField"));
        query.setProviderName(QStringLiteral("DtsPTemporal"));
        query.setAutoApply(false);
        return true;
    }();
    (void)prepared;
    return query;
}

// The OnValidate handler a picker installs; its type tells a hooked field from any other.
struct PickerHook {
    QPointer<TVPField> picker; // the picker whose saved handlers belong to the field
    // The picker is looked up again through the field's Tag rather than passed on, so changing the
    // Tag is enough to switch the check off.
    void operator()(Field& field) const { TVPField::CampoValidate(field); }
};

void showError(const QString& text) {
    platform::MessageDlg(text, platform::mtError, platform::mbOK);
}

bool isEmptyValue(const QVariant& value) {
    if (!value.isValid() || platform::isNullValue(value))
        return true;
    // Only string values are tested for empty text, and without trimming.
    return value.metaType().id() == QMetaType::QString && value.toString().isEmpty();
}

bool isTextType(FieldType type) {
    return type == FieldType::String || type == FieldType::FixedChar || type == FieldType::WideString ||
           type == FieldType::Memo;
}

// The lookup glyph: a magnifying glass, enabled and disabled images side by side (two glyphs).
QPixmap drawGlyphStrip() {
    QPixmap strip(32, 16);
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    p.setRenderHint(QPainter::Antialiasing);
    // Image 0 is drawn from x = 0 and image 1 from x = 16, the offsets at which lookupIcon cuts
    // the strip.
    for (int image = 0; image < 2; ++image) {
        const QColor lens = image == 0 ? QColor(70, 120, 190) : QColor(150, 150, 150);
        const QColor handle = image == 0 ? QColor(90, 60, 30) : QColor(120, 120, 120);
        const qreal x = image * 16;
        p.setPen(QPen(lens, 2));
        p.setBrush(image == 0 ? QColor(220, 235, 250) : QColor(230, 230, 230));
        p.drawEllipse(QRectF(x + 2, 2, 8, 8));
        p.setPen(QPen(handle, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(x + 9.5, 9.5), QPointF(x + 14, 14));
    }
    return strip;
}

QIcon lookupIcon() {
    const QPixmap strip = drawGlyphStrip();
    QIcon icon;
    icon.addPixmap(strip.copy(0, 0, 16, 16), QIcon::Normal);
    icon.addPixmap(strip.copy(16, 0, 16, 16), QIcon::Disabled);
    return icon;
}

} // namespace

TVPField::TVPField(QWidget* parent) : QToolButton(parent), titulo_(vpfieldmsg::tituloInicial()) {
    setAutoRaise(true);
    setIcon(lookupIcon());
    setIconSize(QSize(16, 16));
    setFixedSize(24, 21);
    // A click leaves the keyboard focus in the field being edited, and the button stays out of the
    // tab order.
    setFocusPolicy(Qt::NoFocus);
}

TVPField::~TVPField() = default;

void TVPField::Inicializar() {
    sql_.clear();
    valores_.clear();
    variables_.clear();
    destino_.clear();
    titulos_.clear();
}

bool TVPField::ValidarParametros() {
    const QString name = Name();
    if (dataBaseName_.trimmed().isEmpty()) {
        showError(vpfieldmsg::faltaBaseDatos(name));
        return false;
    }
    if (dataSet_ == nullptr) {
        showError(vpfieldmsg::faltaQueryDestino(name));
        return false;
    }
    // Equal counts are checked before emptiness, so a Variables list that passes both tests proves
    // Destino non-empty too. Conectar_Eventos relies on this when it takes the first line of
    // Destino. Two variables with one destination stop here; none of either stops at the next
    // test.
    if (variables_.size() != destino_.size()) {
        showError(vpfieldmsg::conteoDistinto(name));
        return false;
    }
    if (variables_.isEmpty()) {
        showError(vpfieldmsg::camposNoDefinidos(name));
        return false;
    }
    for (const QString& line : destino_) {
        const QString fieldName = line.trimmed();
        if (dataSet_->FindField(fieldName) == nullptr) {
            showError(vpfieldmsg::campoNoEncontrado(name, fieldName, dataSet_->Name()));
            return false;
        }
    }
    const QString alias = aliasField_.trimmed();
    // comparedColumn adds the point itself: alias "c" and column "cod" give "c.cod".
    if (!alias.isEmpty() && alias.contains(u'.')) {
        showError(vpfieldmsg::aliasConPunto(name));
        return false;
    }
    return true;
}

void TVPField::Conectar_Eventos() {
    QList<QWidget*> forms;
    for (QWidget* window : QApplication::topLevelWidgets())
        forms.push_back(window);
    Conectar_Eventos(forms);
}

void TVPField::Conectar_Eventos(const QList<QWidget*>& forms) {
    PickerTable& t = table();
    t.count = 0;
    for (QWidget* form : forms) {
        if (form == nullptr)
            continue;
        for (TVPField* picker : form->findChildren<TVPField*>()) {
            if (!picker->Validate())
                continue;
            if (!picker->ValidarParametros()) {
                // The loop goes on after the request to terminate, so the remaining pickers are
                // still checked and report their own faults. The faulty picker takes no slot.
                ModuleApplication::instance().terminate();
                continue;
            }
            ++t.count;
            if (t.count > kMaxPickers) {
                showError(vpfieldmsg::maximoComponentes(kMaxPickers));
                ModuleApplication::instance().terminate();
                continue;
            }
            Field& field = picker->DataSet()->FieldByName(picker->Destino().first().trimmed());
            picker->hookField(field, t.count);
            t.pickers[size_t(t.count - 1)] = picker;
        }
    }
}

void TVPField::hookField(Field& field, int slot) {
    // A field hooked before keeps the handlers saved the first time: hooking again must not chain the
    // check to itself.
    if (const PickerHook* hook = field.OnValidate.target<PickerHook>()) {
        // When another picker held this field, its saved handlers move over to this one; the field
        // itself now offers only the hook. When the same picker hooks again, its saved copies stay
        // as they are.
        if (hook->picker && hook->picker != this) {
            savedOnValidate_ = hook->picker->savedOnValidate_;
            savedOnChange_ = hook->picker->savedOnChange_;
        }
    } else {
        savedOnValidate_ = field.OnValidate;
        savedOnChange_ = field.OnChange;
    }
    field.setTag(slot);
    // With OnChange cleared, the saved copy is called from runChainedHandlers alone, so a value
    // the check refuses does not reach it.
    field.OnChange = nullptr;
    field.OnValidate = PickerHook{this};
}

TVPField* TVPField::pickerInSlot(int number) {
    // Slots count from 1, so a Tag of 0 names no picker.
    if (number < 1 || number > kMaxPickers)
        return nullptr;
    return table().pickers[size_t(number - 1)].data();
}

quint16 TVPField::slotsInUse() {
    return table().count;
}

void TVPField::runChainedHandlers(Field& field) {
    // Either handler may be unset, and calling an empty std::function throws.
    if (savedOnValidate_)
        savedOnValidate_(field);
    if (savedOnChange_)
        savedOnChange_(field);
}

void TVPField::CampoValidate(Field& Sender) {
    const qint64 tag = Sender.Tag();
    // A Tag of 1003 means slot 3 with the check skipped: 1003 - 1000 = 3, and only the saved
    // handlers run. Exactly 1000 does not pass this test and falls outside the slot range below,
    // so nothing runs.
    if (tag > kTagUnchecked) {
        if (TVPField* picker = pickerInSlot(int(tag - kTagUnchecked)))
            picker->runChainedHandlers(Sender);
        return;
    }
    TVPField* picker = pickerInSlot(int(tag));
    if (picker == nullptr)
        return; // the picker of this slot is gone: nothing checks the field any more
    picker->checkTypedValue(Sender);
}

QString TVPField::comparedColumn(const QString& statement) const {
    const QString column = variables_.value(0).trimmed();
    const QString alias = aliasField_.trimmed();
    // Once the statement is wrapped, its inner table aliases are out of scope and only the plain
    // result column can be named.
    if (alias.isEmpty() || LookupCondition::wrapsWhole(statement))
        return column;
    return alias + u'.' + column;
}

void TVPField::checkTypedValue(Field& field) {
    const QVariant value = field.Value();
    // An empty value is accepted without a lookup. LookUpValue is cleared so that the result of an
    // earlier value does not stay beside an empty field.
    if (isEmptyValue(value)) {
        lookUpValue_.clear();
        runChainedHandlers(field);
        return;
    }
    // The type falls back to that of the field being checked when the dataset has been reset to
    // null or no longer has the destination field.
    const Field* destination = dataSet_ ? dataSet_->FindField(destino_.value(0).trimmed()) : nullptr;
    const FieldType type = destination ? destination->DataType() : field.DataType();

    // Runs before the connection and the statement are read, so the handler can set both for this
    // very check. The destination type has already been taken by then.
    if (AssignSQL)
        AssignSQL(*this);
    if (Servidor() == nullptr) {
        showError(vpfieldmsg::sinServidor(Name()));
        throw platform::EAbort();
    }

    const QString statement = sql_.join(u'\n');
    const QString condition = comparedColumn(statement) + QStringLiteral(" = :") + kParamName;

    QClientDataSet& query = sharedQuery();
    // The shared query may still hold the provider and statement of another picker's check, so it
    // is closed and both are set anew each time.
    query.Close();
    query.setProvider(Servidor());
    query.setCommandText(QString());
    // For the statement "SELECT cod FROM t" and the column cod, the text becomes "SELECT cod FROM
    // t", a line break and "WHERE (cod = :PVPFIELDVALOR)". The parameter is fetched only after
    // this, since its marker comes with the text.
    query.setCommandText(LookupCondition::addCondition(statement, condition));
    platform::Param& param = query.Params().ParamByName(kParamName);
    if (isTextType(type)) {
        param.setDataType(FieldType::String);
        param.setValue(field.AsString());
    } else {
        // numbers and dates travel as themselves, never as locale text
        param.setDataType(type);
        param.setValue(value);
    }

    bool found = false;
    // Only noted here and reported after the query is closed: a message box runs an event loop,
    // and the shared query should not be open meanwhile. A missing column does not refuse the
    // value.
    bool lookUpFieldMissing = false;
    try {
        query.Open();
        query.First();
        found = !query.IsEmpty();
        if (found) {
            const QString lookUpName = lookUpField_.trimmed();
            if (lookUpName.isEmpty())
                lookUpValue_.clear();
            else if (const Field* result = query.FindField(lookUpName))
                lookUpValue_ = result->AsString();
            else
                lookUpFieldMissing = true;
        }
    } catch (...) {
        // The shared query is closed on failure too, before the error goes on to the caller.
        query.Close();
        throw;
    }
    query.Close();

    if (!found) {
        showError(vpfieldmsg::valorNoValido(field.DisplayLabel()));
        // The field is emptied before the exception leaves the method. EAbort follows in both
        // modes, so the saved handlers below do not run for the refused value.
        if (!abortOnError_)
            field.setValue(QVariant());
        throw platform::EAbort();
    }
    if (lookUpFieldMissing)
        showError(vpfieldmsg::lookUpFieldNoEncontrado(Name(), lookUpField_));
    runChainedHandlers(field);
}

} // namespace controls
