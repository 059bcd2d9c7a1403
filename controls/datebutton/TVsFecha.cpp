/*
 * Turns a click on the button into a date. Click() settles on a starting text, lets the calendar
 * change that text in place, keeps the result in fecha_, and then passes it to the bound field and
 * to OnDateChosen, in that order. The field data link holds the source and the field name, so the
 * same code serves bound and unbound buttons.
 */
#include "controls/datebutton/TVsFecha.h"

#include "controls/ControlGlyphs.h"
#include "controls/datebutton/SessionDateFormat.h"
#include "controls/datebutton/TVelmorDate.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/ExceptionGuard.h"
#include "platform/ui/FieldDataLink.h"

namespace controls {

TVsFecha::TVsFecha(QWidget* parent)
    : QToolButton(parent), link_(std::make_unique<platform::FieldDataLink>()) {
    setAutoRaise(true);
    setFixedSize(28, 28);
    setIcon(ControlGlyphs::glyph(QStringLiteral("Fecha")));
    setIconSize(QSize(18, 18));
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QAbstractButton::clicked, this, platform::guardedSlot([this](bool) { Click(); }));
}

TVsFecha::~TVsFecha() = default;

QString TVsFecha::DatField() const {
    return link_->FieldName();
}

void TVsFecha::setDatField(const QString& name) {
    link_->setFieldName(name);
}

platform::DataSource* TVsFecha::DataSource() const {
    return link_->DataSource();
}

void TVsFecha::setDataSource(platform::DataSource* source) {
    link_->setDataSource(source);
}

void TVsFecha::Click() {
    // Set only while the session has no format, so one chosen earlier is kept.
    if (SessionDateFormat::get().isEmpty())
        SessionDateFormat::set(QStringLiteral("dd/MM/yyyy"));
    QString start = fecha_;
    if (DataSource()) {
        // A bound button ignores the earlier fecha_; a field that can't be found gives an empty
        // text, which becomes today's date below.
        platform::Field* field = link_->Field();
        start = field ? field->Text() : QString();
    }
    if (start.trimmed().isEmpty() || start == TVelmorDate::unknown())
        start = SessionDateFormat::toText(QDate::currentDate());
    {
        TVelmorDate calendar(window());
        calendar.GetDate(start);
    }
    fecha_ = start;
    if (DataSource() && fecha_ != TVelmorDate::unknown())
        writeIntoField();
    if (OnDateChosen)
        OnDateChosen(fecha_);
}

void TVsFecha::writeIntoField() {
    platform::DataSource* source = DataSource();
    platform::DataSet* data = source->DataSet();
    if (!data)
        return;
    if (source->AutoEdit()) {
        data->Edit();
    } else if (data->State() != platform::dsInsert) {
        return;
    }
    // A field name the dataset doesn't know writes nothing, yet OnDateChosen still runs.
    if (platform::Field* field = data->FindField(DatField()))
        field->setText(fecha_);
}

} // namespace controls
