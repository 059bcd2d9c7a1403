/*
 * Paints a data grid with its own row colours and turns column titles into links. The inner model
 * answers the view's colour and title requests by calling back into the grid, so changing a colour
 * needs a repaint and no data reload. Mouse events on the title bar arrive through eventFilter():
 * a move goes to titleHover(), which restyles the titles, and a right click goes to
 * AbrirVinculo(), which finds the target by field name and passes it on with the current record's
 * condition. CrearVinculos() has to run first, since both paths stop while FVincular is false.
 */
#include "controls/grid/TVelmorDBgrid.h"

#include "controls/grid/SiblingLink.h"
#include "controls/qbe/SqlLiteral.h"
#include "core/ModuleApplication.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/ExceptionGuard.h"

#include <QEvent>
#include <QFont>
#include <QHeaderView>
#include <QMouseEvent>
#include <QStyledItemDelegate>

namespace controls {

using platform::TColor;

namespace {

constexpr TColor kLightGrey = 0xE9E9E9;
constexpr TColor clInactiveCaption = platform::clSystemColor | 3;

// Columns painted in one of these colours are read-only columns the windows mark grey: they keep their
// colour on every row so the user sees at once what cannot be typed into.
bool keepsOwnColour(TColor color) {
    return color == kLightGrey || color == clInactiveCaption || color == platform::clScrollBar ||
           color == platform::clGray;
}

// Decides in linkCondition() whether a value is written as a quoted literal or bare.
bool isStringField(const platform::Field& f) {
    using platform::FieldType;
    const FieldType t = f.DataType();
    return t == FieldType::String || t == FieldType::FixedChar || t == FieldType::WideString ||
           t == FieldType::Memo;
}

// The view's own selection colour would paint over the grid's row colours: the grid paints the current
// row itself, so the selected state is left out when a cell is drawn.
class RowColourDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The option arrives const, so the state is cleared on a copy.
        QStyleOptionViewItem plain(option);
        plain.state &= ~QStyle::State_Selected;
        QStyledItemDelegate::paint(painter, plain, index);
    }
};

} // namespace

// Links the view to the grid: colours and title styles are computed when the view asks for them
// and are not stored here. It holds a plain reference, so it must not outlive the grid.
class TVelmorDBgrid::Model : public platform::DataSetTableModel {
public:
    Model(TVelmorDBgrid& grid) : DataSetTableModel(&grid), grid_(grid) {}

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        // The base titles stay in use until titleHover() has run once with active links. From then
        // on the horizontal titles are bold, and the hovered linked one is also blue and
        // underlined.
        if (orientation != Qt::Horizontal || !grid_.titlesRestored_)
            return DataSetTableModel::headerData(section, orientation, role);
        const bool linked = section == grid_.hovered_;
        if (role == Qt::FontRole) {
            QFont font = grid_.horizontalHeader()->font();
            font.setBold(true);
            font.setUnderline(linked);
            return font;
        }
        if (role == Qt::ForegroundRole)
            return platform::toQColor(linked ? platform::clBlue : platform::clBlack);
        return DataSetTableModel::headerData(section, orientation, role);
    }

protected:
    QVariant cellBackground(int row, int column) const override {
        return platform::toQColor(grid_.cellColor(row, column));
    }
    QVariant cellForeground(int row, int column) const override { return grid_.cellTextColor(row, column); }

private:
    TVelmorDBgrid& grid_;
};

TVelmorDBgrid::TVelmorDBgrid(QWidget* parent)
    : DBGrid(parent), FColorA(platform::clWhite), FColorB(platform::clInfoBk),
      FColorF(platform::clHighlight) {
    useModel(new Model(*this));
    setItemDelegate(new RowColourDelegate(this));
    horizontalHeader()->setMouseTracking(true);
    // Without tracking, Qt reports moves only while a button is held, and a title would not react
    // to the mouse passing over it.
    horizontalHeader()->viewport()->setMouseTracking(true);
    // The header's mouse events are delivered to its viewport, so the filter has to be installed
    // there.
    horizontalHeader()->viewport()->installEventFilter(this);
    // Two rows change colour when the current row moves, the one left and the one entered, so the
    // whole view is redrawn.
    connect(&tableModel(), &platform::DataSetTableModel::currentRowChanged, this,
            [this](int) { repaintAll(); });
}

void TVelmorDBgrid::setColorFilaA(TColor color) {
    FColorA = color;
    repaintAll();
}

void TVelmorDBgrid::setColorFilaB(TColor color) {
    FColorB = color;
    repaintAll();
}

void TVelmorDBgrid::setColorFoco(TColor color) {
    FColorF = color;
    repaintAll();
}

// The letter must be a capital; any other character returns before the repaint. A value that does
// not convert to a number reads as 0, which does not matter for "G" because it ignores pColor.
void TVelmorDBgrid::EstablecerColores(bool pBoDefault, QChar pChItem, const QVariant& pColor) {
    const TColor color = TColor(pColor.toLongLong());
    switch (pChItem.unicode()) {
    case 'A':
        FColorA = color;
        break;
    case 'B':
        FColorB = color;
        break;
    case 'F':
        FColorF = color;
        break;
    case 'G':
        // With pBoDefault the focus colour is left as it was; the other branch resets the three
        // colours to those of the constructor.
        if (pBoDefault) {
            FColorA = platform::clInfoBk;
            FColorB = platform::clInfoBk;
        } else {
            FColorA = platform::clWhite;
            FColorB = platform::clInfoBk;
            FColorF = platform::clHighlight;
        }
        break;
    default:
        return;
    }
    repaintAll();
}

void TVelmorDBgrid::CrearVinculos(const QStringList& campos, const QVariantList& targets) {
    // the pairs are counted in a byte: at most 256 of them
    if (campos.size() != targets.size() || campos.isEmpty() || campos.size() > 256)
        return;
    FVincular = true;
    for (int i = 0; i < campos.size(); ++i) {
        // Pairs are added to those of earlier calls. Both lists grow together, so an index found
        // in FCampos is valid in FPaths; for a repeated field name AbrirVinculo() takes the first
        // pair.
        FCampos << campos.at(i);
        FPaths << targets.at(i).toString();
    }
}

TColor TVelmorDBgrid::cellColor(int row, int column) const {
    const auto& shown = tableModel().shownColumns();
    // A column out of range gets clNone, which is not one of the kept colours, so the row rules
    // below apply. The column's colour is tested before the current row, which is why a grey
    // column stays grey there too.
    const TColor own = column >= 0 && column < shown.size() ? shown.at(column).Color : platform::clNone;
    if (keepsOwnColour(own))
        return own;
    if (row == tableModel().currentRow())
        return FColorF;
    // the record number is the row + 1: odd record numbers take colour A
    return row % 2 == 0 ? FColorA : FColorB;
}

QVariant TVelmorDBgrid::cellTextColor(int row, int column) const {
    // An invalid value leaves the default text colour on the other rows.
    if (row != tableModel().currentRow())
        return {};
    const auto& shown = tableModel().shownColumns();
    const TColor own = column >= 0 && column < shown.size() ? shown.at(column).Color : platform::clNone;
    // Must follow the same test as cellColor(): a kept grey needs normal window text, while the
    // focus colour needs highlight text.
    return platform::toQColor(keepsOwnColour(own) ? platform::clWindowText : platform::clHighlightText);
}

QString TVelmorDBgrid::linkCondition(int column) const {
    const platform::Field* f = tableModel().fieldAt(column);
    if (f == nullptr)
        return {};
    const QString text = f->Text();
    if (text.isEmpty())
        return {};
    // Text is compared in upper case on both sides, so letter case does not matter. Both arguments
    // go in one arg() call, which fills the places in a single pass; a "%1" inside the record's
    // text is therefore left alone.
    if (isStringField(*f))
        return QStringLiteral("AND UPPER(%1) = UPPER (%2)")
            .arg(f->FieldName(), controls::SqlLiteral::quoted(text));
    // Other types are written bare: a field NUM showing 15 gives "AND NUM=15".
    return QStringLiteral("AND %1=%2").arg(f->FieldName(), text);
}

// The result tells whether the column has a link, not whether anything opened. Links work only
// while the grid is visible.
bool TVelmorDBgrid::AbrirVinculo(int column) {
    const platform::Field* f = tableModel().fieldAt(column);
    if (!FVincular || f == nullptr || !isVisible())
        return false;
    int index = -1;
    for (int i = 0; i < FCampos.size() && index < 0; ++i) {
        if (FCampos.at(i).compare(f->FieldName(), Qt::CaseInsensitive) == 0)
            index = i;
    }
    if (index < 0)
        return false;
    const QString target = FPaths.value(index);
    const QString condition = linkCondition(column);
    if (!SiblingLink::isWebTarget(target)) {
        SiblingLink::startProgram(target, condition);
        return true;
    }
    const platform::DataSet* ds = tableModel().DataSet();
    const platform::Field* companyField = ds ? ds->FindField(QStringLiteral("COD_EMPR")) : nullptr;
    // The record's own company wins; the application's tag stands in when the dataset has no
    // COD_EMPR field.
    const int company = companyField ? companyField->AsInteger() : ModuleApplication::instance().tag();
    SiblingLink::openWeb(target, company, condition);
    return true;
}

void TVelmorDBgrid::titleHover(int column) {
    if (!FVincular || !isVisible())
        return;
    const platform::Field* f = tableModel().fieldAt(column);
    const bool linked = f && FCampos.contains(f->FieldName(), Qt::CaseInsensitive);
    const int hovered = linked ? column : -1;
    // The first call goes on even if no linked title is under the mouse, because the titles still
    // have to switch to the grid's own style. Later calls stop here unless the hovered title
    // changed, which avoids a redraw on every mouse move.
    if (titlesRestored_ && hovered == hovered_)
        return;
    titlesRestored_ = true;
    hovered_ = hovered;
    // The full range is announced so that the title left and the title entered are both redrawn.
    // qMax keeps the last section from becoming -1 when there are no columns.
    emit tableModel().headerDataChanged(Qt::Horizontal, 0, qMax(0, tableModel().columnCount() - 1));
}

bool TVelmorDBgrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched == horizontalHeader()->viewport()) {
        if (event->type() == QEvent::MouseMove) {
            const auto* me = static_cast<QMouseEvent*>(event);
            titleHover(horizontalHeader()->logicalIndexAt(me->position().toPoint()));
        } else if (event->type() == QEvent::MouseButtonPress) {
            const auto* me = static_cast<QMouseEvent*>(event);
            // exactly the right button: no key held and no other button
            if (me->button() == Qt::RightButton && me->buttons() == Qt::RightButton &&
                me->modifiers() == Qt::NoModifier) {
                const int column = horizontalHeader()->logicalIndexAt(me->position().toPoint());
                // Opening a link can throw, and Qt does not support exceptions leaving an event
                // handler.
                platform::guarded([&] { (void)AbrirVinculo(column); });
            }
        }
    }
    // The event is passed on after it has been used, so the header still handles its own clicks
    // and moves.
    return DBGrid::eventFilter(watched, event);
}

void TVelmorDBgrid::repaintAll() {
    viewport()->update();
}

} // namespace controls
