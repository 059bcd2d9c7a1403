/*
 * Links caption labels to other targets by installing this object as their event filter, then
 * turns a press into a filter text and an opened target. The data for that filter is reached from
 * the label through its buddy edit to the data source, dataset and field, so it reflects the
 * record current at the moment of the press. Two lists drive everything: one holds the links, the
 * other the key texts, and clearing links leaves the key texts in place. A press goes from
 * eventFilter to LabelMouseDown, which asks labelFilter for the text and then chooses between web
 * page, program and library target.
 */
#include "controls/infoayuda/TVInfoAyuda.h"

#include "controls/grid/SiblingLink.h"
#include "controls/qbe/SqlLiteral.h"
#include "core/ModuleApplication.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/ExceptionGuard.h"
#include "platform/ui/TColor.h"

#include <QEvent>
#include <QFileInfo>
#include <QLabel>

namespace controls {

namespace {

// Decides how a value is written in a filter: these types are quoted and compared through UPPER,
// the others are inserted bare.
bool isStringField(const platform::Field& f) {
    using platform::FieldType;
    const FieldType t = f.DataType();
    return t == FieldType::String || t == FieldType::FixedChar || t == FieldType::WideString ||
           t == FieldType::Memo;
}

// The data-bound edit a label stands for (its buddy), or nullptr.
const platform::DBEdit* editOf(const QLabel* label) {
    return label ? dynamic_cast<const platform::DBEdit*>(label->buddy()) : nullptr;
}

// Answers nullptr when the label is null, its buddy is no DBEdit or the edit has no data source.
platform::DataSet* dataSetOf(const QLabel* label) {
    const platform::DBEdit* edit = editOf(label);
    return edit && edit->DataSource() ? edit->DataSource()->DataSet() : nullptr;
}

void setTextColour(QLabel& label, platform::TColor colour) {
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, platform::toQColor(colour));
    label.setPalette(palette);
}

} // namespace

TVInfoAyuda::TVInfoAyuda(QObject* owner) : QObject(owner) {}

// Without this, labels that outlive the component would keep the hand cursor.
TVInfoAyuda::~TVInfoAyuda() {
    LimpiarControles();
}

// Compares the exact meta-object, so a subclass with its own Q_OBJECT is turned down, which
// qobject_cast would not do.
bool TVInfoAyuda::isPlainLabel(const QObject* control) {
    return control != nullptr && control->metaObject() == &QLabel::staticMetaObject;
}

void TVInfoAyuda::CrearLlavesInformacion(const QString& pStringCampos, const QString& pStringLlaves,
                                         QLabel* PLblInfo) {
    if (!isPlainLabel(PLblInfo) || pStringCampos.isEmpty() || pStringLlaves.isEmpty())
        return;
    // Empty parts are dropped before pairing, and a surplus in the longer list is ignored: "A;B"
    // with "X;Y;Z" gives "A,X;B,Y;".
    const QStringList campos = pStringCampos.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    const QStringList llaves = pStringLlaves.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    QString key;
    for (int i = 0; i < campos.size() && i < llaves.size(); ++i)
        key += campos.at(i) + QLatin1Char(',') + llaves.at(i) + QLatin1Char(';');
    if (!key.isEmpty())
        ListaObjetosLLaves.append({PLblInfo, key});
}

// The first entry for a label wins, so a later key text for the same label has no effect. Labels
// are compared by address and not dereferenced.
QString TVInfoAyuda::keyText(const QLabel* label) const {
    for (const auto& [owner, key] : ListaObjetosLLaves) {
        if (owner == label)
            return key;
    }
    return {};
}

void TVInfoAyuda::GenerarInfoLabels(QLabel* pLabel, const QString& pPath, const QString& pParametros,
                                    quintptr pHandleTareas) {
    FListaObjetosControls.append(TInfoAyudaControls(pLabel, pPath, pParametros, pHandleTareas));
}

// Earlier links are cleared before the counts are compared, so a mismatch leaves no links at all.
void TVInfoAyuda::AsignarEventosMouseDown(const QList<QWidget*>& controls, const QVariantList& targets) {
    if (!FListaObjetosControls.isEmpty())
        LimpiarControles();
    if (controls.size() != targets.size())
        return;
    for (int i = 0; i < controls.size(); ++i) {
        if (isPlainLabel(controls.at(i)))
            GenerarInfoLabels(static_cast<QLabel*>(controls.at(i)), targets.at(i).toString(), QString(), 0);
    }
    AsignarEventosMouseControls();
}

// Adds to the existing links instead of replacing them.
void TVInfoAyuda::AsignarEventosMouseDownDLL(const QList<QWidget*>& controls, const QVariantList& targets,
                                             quintptr handle) {
    // the two counts are compared as bytes
    if (quint8(controls.size()) != quint8(targets.size()))
        return;
    // Both real sizes bound the loop because the byte comparison can pass for different counts:
    // 257 controls and 1 target both compare as 1, and only index 0 is handled.
    for (int i = 0; i < controls.size() && i < targets.size(); ++i) {
        const QVariantList pair = targets.at(i).toList();
        // value(1) yields an invalid QVariant when the pair is too short, so such an entry is
        // skipped like one with null parameters.
        const QVariant parameters = pair.value(1);
        auto* label = qobject_cast<QLabel*>(controls.at(i));
        if (label == nullptr || !parameters.isValid() || parameters.isNull())
            continue;
        GenerarInfoLabels(label, pair.value(0).toString(), parameters.toString(), handle);
    }
    AsignarEventosMouseControls();
}

void TVInfoAyuda::AsignarEventosMouseControls() {
    // Only the first 255 links get the cursor and the filter.
    const int count = qMin(255, int(FListaObjetosControls.size()));
    for (int i = 0; i < count; ++i) {
        QLabel* label = FListaObjetosControls.at(i).ObjetoLabel;
        label->setCursor(Qt::PointingHandCursor);
        // A label may occur in several links or be set up again by a later call. One filter is
        // enough, as LabelMouseDown itself walks through all links of the label.
        label->removeEventFilter(this);
        label->installEventFilter(this);
    }
}

void TVInfoAyuda::LimpiarControles() {
    for (const TInfoAyudaControls& link : FListaObjetosControls) {
        if (link.ObjetoLabel.isNull())
            continue; // the window freed its labels first
        link.ObjetoLabel->removeEventFilter(this);
        link.ObjetoLabel->unsetCursor();
    }
    FListaObjetosControls.clear();
}

// A label with a key text but no dataset gives found = true and an empty filter, so labelFilter
// does not fall back to the label's own field. Entries whose key field is not in the dataset are
// passed over.
QString TVInfoAyuda::GenerarFiltro(const QLabel* label, bool& found) const {
    const QString key = keyText(label);
    found = !key.isEmpty();
    QString filter;
    const platform::DataSet* ds = dataSetOf(label);
    if (!found || ds == nullptr)
        return filter;
    for (const QString& entry : key.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString column = entry.section(QLatin1Char(','), 0, 0);
        // The first comma separates the column to filter on from the dataset field that supplies
        // its value.
        const platform::Field* f = ds->FindField(entry.section(QLatin1Char(','), 1));
        if (f == nullptr)
            continue;
        // Added before the value is examined, so a non-empty result starts with " AND " and can be
        // appended to an existing condition.
        filter += QStringLiteral(" AND ");
        if (!f->IsNull()) {
            if (isStringField(*f))
                filter += QStringLiteral(" UPPER(%1) = UPPER (%2)")
                              .arg(column, controls::SqlLiteral::quoted(f->AsString().trimmed()));
            else
                filter += column + QStringLiteral(" =  ") + f->AsString();
        } else if (isStringField(*f)) {
            filter += column + QStringLiteral(" = '0'");
        } else if (f->DataType() == platform::FieldType::SmallInt) {
            // With A = 5, B a null SmallInt and C = 7 (numeric), the result is " AND C =  7": the
            // clear drops A's condition and B's own " AND ".
            filter.clear(); // a missing small key means "no filter so far"; later entries still count
        } else {
            filter += column + QStringLiteral(" = 0");
        }
    }
    return filter;
}

// A key text takes precedence even when its filter comes out empty. Otherwise the edit's own field
// is used, and a null or empty value gives no filter.
QString TVInfoAyuda::labelFilter(const QLabel* label) const {
    bool found = false;
    const QString filter = GenerarFiltro(label, found);
    if (found)
        return filter;
    const platform::DBEdit* edit = editOf(label);
    const platform::Field* f = edit ? edit->Field() : nullptr;
    if (f == nullptr || f->IsNull() || f->AsString().isEmpty())
        return {};
    if (isStringField(*f))
        return QStringLiteral("AND UPPER(%1) = UPPER(%2)")
            .arg(f->FieldName(), controls::SqlLiteral::quoted(f->AsString().trimmed()));
    return QStringLiteral("AND %1 = %2").arg(f->FieldName(), f->AsString());
}

// Path "lib/Ayuda.dll" with parameters "P1" and filter "AND X = 1" gives the function "FAyuda" and
// the text P1 "AND X = 1", the filter inside double quotes.
QPair<QString, QString> TVInfoAyuda::libraryCall(const TInfoAyudaControls& link,
                                                 const QString& filter) const {
    const QString function = QLatin1Char('F') + QFileInfo(link.Path).completeBaseName();
    return {function, link.Parametros + QLatin1Char(' ') + QLatin1Char('"') + filter + QLatin1Char('"')};
}

// For "C:\Apps\Prog.exe AA BB" the program is "C:\Apps\Prog.exe" and the words are "AA" and "BB".
// A missing word is passed as an empty string.
void TVInfoAyuda::startProgram(const TInfoAyudaControls& link, const QString& filter) {
    const QString& path = link.Path;
    const int firstBlank = int(path.indexOf(QLatin1Char(' ')));
    const QString program = firstBlank < 0 ? path : path.left(firstBlank);
    // the words after the program's file name tell the update library which program it is
    const int nameStart =
        int(qMax(qMax(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char(':'))),
                 path.lastIndexOf(QLatin1Char('/')))) +
        1;
    // With no separator in the path each lastIndexOf gives -1, so nameStart is 0 and the whole
    // path counts as the file name.
    const QString fileName = path.mid(nameStart);
    const int blank = int(fileName.indexOf(QLatin1Char(' ')));
    const QStringList words =
        blank < 0 ? QStringList() : fileName.mid(blank + 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    try {
        (void)hostLibraries_.actprogserv(words.value(0), words.value(1), program);
    } catch (const std::exception&) {
        // a program that cannot be brought up to date still starts as it is
    }
    // Starts with the full path, arguments included, not with the shortened program used for the
    // update.
    SiblingLink::startProgram(path, filter);
}

void TVInfoAyuda::LabelMouseDown(QLabel* label) {
    // Works on a copy, so links changed while a target is being opened cannot invalidate the loop.
    const QList<TInfoAyudaControls> links = FListaObjetosControls;
    for (const TInfoAyudaControls& link : links) {
        if (link.ObjetoLabel != label)
            continue;
        const QString filter = labelFilter(label);
        // The web test comes first, so a web target opens as a page whatever its Parametros hold.
        if (SiblingLink::isWebTarget(link.Path)) {
            const platform::DataSet* ds = dataSetOf(label);
            // The company comes from the current record when its dataset has a COD_EMPR field,
            // otherwise from the application's tag.
            const platform::Field* company = ds ? ds->FindField(QStringLiteral("COD_EMPR")) : nullptr;
            SiblingLink::openWeb(
                link.Path, company ? company->AsInteger() : ModuleApplication::instance().tag(), filter);
        } else if (link.Parametros.isEmpty()) {
            startProgram(link, filter);
        } else {
            (void)libraryCall(link, filter); // library targets are built but not called
        }
    }
}

// Observes the events without consuming them: the base class's answer is returned, so the label
// still gets its normal handling.
bool TVInfoAyuda::eventFilter(QObject* watched, QEvent* event) {
    auto* label = qobject_cast<QLabel*>(watched);
    if (label == nullptr)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Enter:
        setTextColour(*label, platform::clBlue);
        break;
    case QEvent::Leave:
        setTextColour(*label, platform::clWindowText);
        break;
    case QEvent::MouseButtonPress:
        // Opening a target can raise, and an exception must not pass through Qt's event dispatch.
        platform::guarded([&] { LabelMouseDown(label); });
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace controls
