// One printable element of a band: a fixed label, a data field, a system datum (page number, date,
// title, detail count), a total over the rows (count or sum), a horizontal line or an image.
//
// Rules of use: a plain value owned by its ReportBand (stable address for the band's lifetime).
// Positions and sizes are millimetres relative to the band's top-left corner. Handlers may change
// text, enabled and the font between bands (a BeforePrint handler setting a label per record).
// A data field or image reads its dataSet when one is set (its current record: a header query),
// otherwise the report's dataset at the row being printed (no cursor move).
#pragma once

#include <QImage>
#include <QRectF>
#include <QString>

namespace platform {

class DataSet;

//! What an element prints.
enum class ElementKind {
    Label,      //!< text
    DataField,  //!< fieldName of the row, formatted by displayFormat
    SystemData, //!< systemData
    Total,      //!< aggregate of fieldName over the rows of its scope
    Line,       //!< a horizontal line across the element's width, at its vertical middle
    Image,      //!< image, or the picture stored in fieldName (a blob) when it is set
};

//! The system data of a SystemData element.
enum class SystemDataKind { PageNumber, Date, Time, DateTime, ReportTitle, DetailCount };

//! The operation of a Total element.
enum class TotalKind { Count, Sum };

//! Where a Total starts again from zero.
enum class TotalScope {
    Report, //!< the whole report
    Group,  //!< each time a group header prints
};

//! Font settings of an element (points).
struct ReportFont {
    QString family = QStringLiteral("Arial"); //!< falls back to the system's sans-serif face
    double pointSize = 8.0;                   //!< size in points
    bool bold = false;                        //!< bold weight
    bool italic = false;                      //!< italic style
};

//! Frame lines drawn around an element or a band.
struct ReportFrame {
    bool top = false;     //!< line on the top edge
    bool bottom = false;  //!< line on the bottom edge
    bool left = false;    //!< line on the left edge
    bool right = false;   //!< line on the right edge
    double widthMm = 0.2; //!< line width in millimetres

    //! True when any edge is drawn.
    bool any() const { return top || bottom || left || right; }
    //! Every edge.
    static ReportFrame box() { return ReportFrame{true, true, true, true}; }
};

struct ReportElement {
    QString name; //!< component name, unique in the report ("QRLblTotEmpl")
    ElementKind kind = ElementKind::Label;
    QRectF rectMm;              //!< position and size in the band, millimetres
    QString text;               //!< Label: the text; DataField/SystemData/Total: printed before the value
    QString fieldName;          //!< DataField, Total (Sum), Image: the field read
    DataSet* dataSet = nullptr; //!< not owned; nullptr: the report's dataset at the printed row
    QString displayFormat; //!< numbers: "#,##0.00"-style mask; dates: Qt date format; empty: display text
    SystemDataKind systemData = SystemDataKind::PageNumber;
    TotalKind totalKind = TotalKind::Count;
    TotalScope totalScope = TotalScope::Report;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    ReportFont font;       //!< the element's font
    ReportFrame frame;     //!< lines around the element
    QImage image;          //!< Image without fieldName: the picture
    bool enabled = true;   //!< false: not printed (still occupies its place)
    bool wordWrap = false; //!< texts: break into lines at spaces within the rectangle
};

} // namespace platform
