/*
 * Keeps a button's glyph in step with the notes stored for a form or for the current value of one
 * dataset field. Scrolls and posts of the dataset reach hook, which turns the field into text and
 * asks a short-lived notes window whether notes exist; a click shows that window first and asks
 * afterwards. Both paths end in setGlyphName. They share asked_, the last value asked about, which
 * is emptied when the user, form, field, connection or dataset changes so that the next hook asks
 * again.
 */
#include "controls/notes/TVNotas.h"

#include "controls/ControlGlyphs.h"
#include "controls/notes/NotesMessages.h"
#include "controls/notes/TFrmNotas.h"
#include "platform/data/DataSet.h"
#include "platform/data/Exceptions.h"
#include "platform/data/Field.h"
#include "platform/ui/ExceptionGuard.h"

#include <QApplication>

#include <memory>

namespace controls {

namespace {

// Builds a notes window for one call and frees it when the call is over.
struct NotesWindow {
    explicit NotesWindow(QWidget* owner) : window(std::make_unique<TFrmNotas>(owner)) {
        TFrmNotas::FrmNotas = window.get();
    }
    // The body runs before the members are destroyed, so the static pointer is already null while
    // the window is being torn down.
    ~NotesWindow() { TFrmNotas::FrmNotas = nullptr; }
    TFrmNotas* operator->() const { return window.get(); }
    std::unique_ptr<TFrmNotas> window;
};

} // namespace

TVNotas::TVNotas(QWidget* parent) : QToolButton(parent) {
    setAutoRaise(true);
    setFixedSize(28, 28);
    setIconSize(QSize(24, 24));
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setGlyphName(QStringLiteral("NOTAS"));
    connect(this, &QToolButton::clicked, this, platform::guardedSlot([this](bool) { Click(); }));
}

TVNotas::~TVNotas() = default;

void TVNotas::setGlyphName(const QString& name) {
    glyph_ = name;
    setProperty("glyph", name); // what a host or a scripted user can read of the button
    setIcon(ControlGlyphs::glyph(name));
    update();
}

// A new form name only drops the remembered value; the glyph stays as it was until the next
// scroll, post or click. Setting the same name again keeps the remembered value.
void TVNotas::setForma(const QString& value) {
    if (value != forma_)
        forget();
    forma_ = value;
}

void TVNotas::setCampo(const QString& value) {
    if (value != campo_)
        forget();
    campo_ = value;
}

void TVNotas::setUsuario(const QString& value) {
    if (value != usuario_)
        forget();
    usuario_ = value;
}

void TVNotas::setServidor(AppServerConnection* server) {
    if (server == servidor_.data())
        return;
    servidor_ = server;
    forget();
}

void TVNotas::setDataSet(platform::DataSet* dataSet) {
    if (dataSet == dataSet_)
        return;
    dataSet_ = dataSet;
    forget();
    if (!dataSet)
        return;
    keptAfterScroll_ = dataSet->AfterScroll;
    // The handlers stay in the dataset and may outlive the button, so they reach it through a
    // guarded pointer.
    QPointer<TVNotas> self(this);
    // The earlier handler is captured by copy, not read from the member, so the chain still works
    // after the button is gone or the member is overwritten by another dataset's handler.
    dataSet->AfterScroll = [self, kept = keptAfterScroll_](platform::DataSet& ds) {
        if (kept)
            kept(ds);
        if (self)
            self->hook(ds, false);
    };
    keptAfterPost_ = dataSet->AfterPost;
    dataSet->AfterPost = [self, kept = keptAfterPost_](platform::DataSet& ds) {
        if (kept)
            kept(ds);
        if (self)
            self->hook(ds, true);
    };
}

void TVNotas::hook(platform::DataSet& ds, bool) {
    // A dataset replaced by setDataSet still calls the installed handlers; this test makes them do
    // nothing for the button.
    if (&ds != dataSet_)
        return;
    const platform::Field* field = ds.FindField(campo_);
    if (!field || !field->Value().isValid() || field->IsNull())
        return;
    const QString text = TextoValorCampo();
    if (asked_ && *asked_ == text)
        return; // the same count for the same value: the glyph already shows it
    NotesWindow notes(qobject_cast<QWidget*>(parent()));
    const bool exist = notes->PExistenNotas(parent(), Servidor(), usuario_, forma_, campo_, text, text);
    // Stored only after the query returns: if it throws, the value does not count as asked and the
    // next scroll or post tries again.
    asked_ = text;
    setGlyphName(exist ? QStringLiteral("NOTASB") : QStringLiteral("NOTAS"));
}

bool TVNotas::ExistenNotas() {
    NotesWindow notes(nullptr);
    return notes->PExistenNotas(parent(), Servidor(), usuario_, forma_, QString(), QString(), QString());
}

// Gives the key under which field-level notes are looked up. Click and hook both use it, so an
// integer 1500 is "1500" in each, without a group separator.
QString TVNotas::TextoValorCampo() const {
    if (!dataSet_)
        return QString();
    const platform::Field* field = dataSet_->FindField(campo_);
    if (!field || field->IsNull())
        return QString();
    using platform::FieldType;
    const QVariant v = field->Value();
    switch (field->DataType()) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt:
        return QString::number(v.toLongLong());
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::DateTime:
    case FieldType::Date:
        return field->AsString(); // the platform's default conversion with the process's format settings
    case FieldType::String:
    case FieldType::FixedChar:
    case FieldType::WideString:
        return v.toString();
    default:
        return QString();
    }
}

void TVNotas::Click() {
    NotesWindow notes(qobject_cast<QWidget*>(parent()));
    bool exist = false;
    if (campo_.isEmpty()) {
        notes->PGenerarNotas(parent(), Servidor(), usuario_, forma_, tituloForma_, QString(), QString(),
                             QString());
        // Asked after the modal window closes, so the glyph reflects notes added or deleted in it.
        exist = notes->PExistenNotas(parent(), Servidor(), usuario_, forma_, QString(), QString(), QString());
    } else {
        if (!dataSet_)
            throw platform::Exception(notesmsg::dataSetNoAsignado());
        const platform::Field& field = dataSet_->FieldByName(campo_);
        const QString label = field.DisplayLabel();
        if (field.IsNull()) {
            notes->PGenerarNotas(parent(), Servidor(), usuario_, forma_, tituloForma_, campo_, label,
                                 QString());
            exist =
                notes->PExistenNotas(parent(), Servidor(), usuario_, forma_, campo_, QString(), QString());
            // An empty text is a remembered value, unlike the reset state. Moving on to a record
            // with 15 compares "15" with "" and asks the server.
            asked_ = QString();
        } else {
            const QString text = TextoValorCampo();
            notes->PGenerarNotas(parent(), Servidor(), usuario_, forma_, tituloForma_, campo_, label, text);
            exist = notes->PExistenNotas(parent(), Servidor(), usuario_, forma_, campo_, text, text);
            asked_ = text;
        }
    }
    setGlyphName(exist ? QStringLiteral("NOTASB") : QStringLiteral("NOTAS"));
}

} // namespace controls
