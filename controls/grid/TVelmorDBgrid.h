// The suite's data grid: the platform grid with its own row colours (two alternating colours and one
// for the current row) and links on column titles to the suite's web pages and sibling programs.
//
// Rules of use: colours are set with EstablecerColores (the master form reads them from the suite's
// settings); links are set with CrearVinculos (field names and targets pair up by position) and stay
// inactive until then. A linked column's title turns blue, bold and underlined under the mouse; a right
// click alone on it (no key, no other button) opens its target for the current record (SiblingLink).
// Columns coloured $E9E9E9, clInactiveCaption, clScrollBar or clGray keep their colour on every row.
// The grid paints the current row itself, so the view's own selection colour is not drawn.
#pragma once

#include "platform/ui/DBGrid.h"

#include <QStringList>
#include <QVariant>

namespace controls {

class TVelmorDBgrid : public platform::DBGrid {
    Q_OBJECT
public:
    explicit TVelmorDBgrid(QWidget* parent = nullptr);

    //! ColorFilaA: colour of rows with an odd record number (white at creation).
    platform::TColor ColorFilaA() const { return FColorA; }
    void setColorFilaA(platform::TColor color);
    //! ColorFilaB: colour of rows with an even record number (clInfoBk at creation).
    platform::TColor ColorFilaB() const { return FColorB; }
    void setColorFilaB(platform::TColor color);
    //! ColorFoco: colour of the current row (clHighlight at creation).
    platform::TColor ColorFoco() const { return FColorF; }
    void setColorFoco(platform::TColor color);

    //! By item: "A" row colour A, "B" row colour B, "F" focus colour := pColor; "G" both row colours
    //! clInfoBk (pBoDefault) or every creation default again. Other letters change nothing.
    void EstablecerColores(bool pBoDefault, QChar pChItem, const QVariant& pColor);
    //! Activates links when there are as many targets as field names (at most 256 pairs).
    void CrearVinculos(const QStringList& campos, const QVariantList& targets);
    //! The link targets by field name (empty while links are inactive).
    const QStringList& linkedFields() const { return FCampos; }

    //! The colour a cell is painted with, and its text colour (invalid: the default text colour).
    platform::TColor cellColor(int row, int column) const;
    QVariant cellTextColor(int row, int column) const;
    //! The condition of a column's link for the current record ("AND field=value", empty when none).
    QString linkCondition(int column) const;
    //! Opens the link of a title column for the current record (AbrirVinculo); false when it has none.
    bool AbrirVinculo(int column);
    //! The title column the mouse is over while links are active (-1: none).
    int hoveredTitle() const { return hovered_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Model;
    void repaintAll();
    void titleHover(int column);

    platform::TColor FColorA;
    platform::TColor FColorB;
    platform::TColor FColorF;
    QStringList FCampos;
    QStringList FPaths;
    bool FVincular = false;
    int hovered_ = -1;
    bool titlesRestored_ = false;
};

} // namespace controls
