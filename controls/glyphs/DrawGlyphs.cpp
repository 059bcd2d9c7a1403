// Draws the controls' button glyphs (navigator buttons and the query-by-example button) as PNG strips.
//
// Each strip holds two images side by side, the normal one and the disabled one, as the buttons
// expect. The PNGs next to this file are its output; run the target controls_draw_glyphs with the
// output folder as its argument to draw them again after a change here. Only QImage and QPainter are
// used, so no display is needed.
#include <QColor>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QString>

#include <cstdio>
#include <functional>

namespace {

// Strips of this size come out 40 by 14 pixels. The navigator painters in main use coordinates
// laid out for this area, so a new size means redrawing them too.
constexpr int navWidth = 20;
constexpr int navHeight = 14;
constexpr int qbeSize = 22;

// These colours are shared: arrowColour also fills the funnel and the calendar band, and
// removeColour the marked day, so a change reaches several glyphs.
const QColor arrowColour(0x1f, 0x3f, 0x8f);
const QColor addColour(0x1e, 0x8a, 0x2e);
const QColor removeColour(0xb8, 0x20, 0x20);
const QColor editColour(0xc0, 0x7a, 0x10);

using Painter = std::function<void(QPainter&)>;

// x is the tip and the base lies w to its right. With x 6, cy 7, w 8, h 10 the tip is (6, 7) and
// the base runs from (14, 2) to (14, 12). The fill is whatever the caller set last.
void triangleLeft(QPainter& p, double x, double cy, double w, double h) {
    p.drawPolygon(QPolygonF({QPointF(x, cy), QPointF(x + w, cy - h / 2), QPointF(x + w, cy + h / 2)}));
}

// Here x is the flat base and the tip lies at x + w, so x is the left edge in both triangle
// helpers.
void triangleRight(QPainter& p, double x, double cy, double w, double h) {
    p.drawPolygon(QPolygonF({QPointF(x + w, cy), QPointF(x, cy - h / 2), QPointF(x, cy + h / 2)}));
}

// Without a pen a shape covers exactly its own geometry. The setting stays on the painter until
// the next solid or stroke.
void solid(QPainter& p, const QColor& c) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
}

// Round caps reach half the width past each end point, so a 2.5 pen needs 1.25 pixels of room
// around its coordinates.
void stroke(QPainter& p, const QColor& c, double width) {
    p.setPen(QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
}

// The disabled image: the normal one in light grey, keeping its alpha.
QImage disabledCopy(const QImage& normal) {
    // The image may share its pixels with normal at first; the first setPixelColor detaches it, so
    // the normal image stays as painted.
    QImage grey = normal.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y) {
        for (int x = 0; x < grey.width(); ++x) {
            const QColor c = grey.pixelColor(x, y);
            // The quarter keeps some contrast inside a narrow light range: black gives 150, white
            // 150 + 63 = 213, and removeColour, with grey value 84, gives 171.
            const int level = 150 + qGray(c.rgb()) / 4;
            grey.setPixelColor(x, y, QColor(level, level, level, c.alpha()));
        }
    }
    return grey;
}

// Paints the glyph once and derives the disabled half from it. A failed save is reported on stderr
// and returned as false, so the caller can go on with the other strips.
bool writeStrip(const QString& folder, const QString& name, int w, int h, const Painter& paint) {
    QImage normal(w, h, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so it must be cleared before anything is painted with
    // transparency.
    normal.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is read; the second block does the
        // same for the strip before it is saved.
        QPainter p(&normal);
        p.setRenderHint(QPainter::Antialiasing);
        paint(p);
    }
    QImage strip(2 * w, h, QImage::Format_ARGB32);
    strip.fill(Qt::transparent);
    {
        QPainter p(&strip);
        p.drawImage(0, 0, normal);
        p.drawImage(w, 0, disabledCopy(normal));
    }
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    if (!strip.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

void drawQbe(QPainter& p) {
    // A sheet with rows and a magnifying glass over it.
    p.setPen(QPen(QColor(0x60, 0x60, 0x60), 1));
    p.setBrush(QColor(0xfa, 0xfa, 0xf0));
    // With a pen one pixel wide, edges on half coordinates fill whole pixels and stay sharp under
    // antialiasing.
    p.drawRect(QRectF(2.5, 1.5, 13, 17));
    stroke(p, QColor(0x90, 0x90, 0xa0), 1);
    // Gives four rows, at 5.5, 8.5, 11.5 and 14.5.
    for (double y = 5.5; y < 17; y += 3)
        p.drawLine(QPointF(4.5, y), QPointF(13.5, y));
    p.setPen(QPen(arrowColour, 2));
    // Alpha 200 lets the sheet's rows show faintly through the lens.
    p.setBrush(QColor(0xc8, 0xe0, 0xff, 200));
    p.drawEllipse(QPointF(13, 11), 5, 5);
    stroke(p, QColor(0x50, 0x30, 0x10), 3);
    // The handle starts on the lens rim, about 5 from its centre, and its round cap ends at x =
    // 22, the very edge of the image.
    p.drawLine(QPointF(16.5, 14.5), QPointF(20.5, 19.5));
}

// A tool glyph: a rounded badge in the tool's colour with its short sign (the toolbar, the menus and the
// buttons placed beside fields share this look).
Painter badge(const QColor& colour, const QString& sign, int size) {
    // Captured by value, because the painter runs after badge has returned and its arguments may
    // be gone.
    return [colour, sign, size](QPainter& p) {
        p.setPen(QPen(colour.darker(140), 1));
        p.setBrush(colour);
        p.drawRoundedRect(QRectF(1.5, 1.5, size - 3, size - 3), 4, 4);
        // Where this font is not installed Qt substitutes another, so the signs can look different
        // from one machine to the next.
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setBold(true);
        // Three characters need a smaller font to fit: at size 24 "IMP" gets 8 pixels and "X" gets
        // 12.
        font.setPixelSize(sign.size() > 2 ? size / 3 : size / 2);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, sign);
    };
}

// A bar chart for the graphs tool.
void drawBars(QPainter& p, int size) {
    solid(p, QColor(0xf4, 0xf4, 0xf4));
    p.drawRoundedRect(QRectF(1.5, 1.5, size - 3, size - 3), 4, 4);
    const QColor bars[] = {QColor(0x2e, 0x7d, 0x32), QColor(0x15, 0x65, 0xc0), QColor(0xc6, 0x28, 0x28)};
    // At size 24 each column is 16 / 3 = 5.33 wide; the bar takes one pixel less, which leaves the
    // gap.
    const double w = (size - 8) / 3.0;
    const double heights[] = {0.45, 0.75, 0.6};
    for (int i = 0; i < 3; ++i) {
        solid(p, bars[i]);
        // The bars stand on a common baseline at size - 4, so the top is computed from the height:
        // at size 24, 0.75 gives 12 and a top at y = 8.
        const double h = (size - 8) * heights[i];
        p.drawRect(QRectF(4 + i * w, size - 4 - h, w - 1, h));
    }
}

// A calendar sheet: blue top band, a grid of days; marked adds a red day (the filter's apply button).
void drawCalendar(QPainter& p, bool marked) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(2.5, 3.5, 13, 12));
    solid(p, arrowColour);
    // Starts just inside the one-pixel frame, which covers x from 2 to 3 and y from 3 to 4.
    p.drawRect(QRectF(3, 4, 12, 3));
    solid(p, QColor(0x70, 0x70, 0x70));
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col)
            p.drawRect(QRectF(4 + col * 2.8, 8.5 + row * 2.3, 1.6, 1.4));
    if (marked) {
        solid(p, removeColour);
        // Drawn after the grid to cover the day in the third column of the second row, which
        // starts at (9.6, 10.8), without touching its neighbours.
        p.drawRect(QRectF(9.2, 10.6, 2.6, 2.2));
    }
}

// A funnel with a green run arrow: run the saved filters.
void drawRunFilter(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    solid(p, arrowColour);
    p.drawPolygon(QPolygonF(
        {QPointF(1, 2), QPointF(12, 2), QPointF(8, 7.5), QPointF(8, 13), QPointF(5, 14.5), QPointF(5, 7.5)}));
    solid(p, addColour);
    // Spans x from 10 to 15.5 and y from 7 to 15, clear of the funnel and within the 16 pixel
    // image.
    triangleRight(p, 10, 11, 5.5, 8);
}

} // namespace

int main(int argc, char** argv) {
    // Must be set before the application object exists, since its constructor picks the platform
    // plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The badges draw text, and Qt's fonts need a QGuiApplication even when painting on a QImage.
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    // The lambdas below capture this by reference, which holds because they run only inside main.
    const double cy = navHeight / 2.0;
    const struct {
        const char* name;
        Painter paint;
    } navigator[] = {
        {"dbn_primero",
         [&](QPainter& p) {
             solid(p, arrowColour);
             p.drawRect(QRectF(4, 2, 2, 10));
             triangleLeft(p, 6.5, cy, 8, 10);
         }},
        {"dbn_anterior",
         [&](QPainter& p) {
             solid(p, arrowColour);
             triangleLeft(p, 6, cy, 8, 10);
         }},
        {"dbn_proximo",
         [&](QPainter& p) {
             solid(p, arrowColour);
             triangleRight(p, 6, cy, 8, 10);
         }},
        {"dbn_ultimo",
         [&](QPainter& p) {
             solid(p, arrowColour);
             triangleRight(p, 5.5, cy, 8, 10);
             // Mirrors dbn_primero about x = 10, the middle of the glyph.
             p.drawRect(QRectF(14, 2, 2, 10));
         }},
        {"dbn_insertar",
         [&](QPainter& p) {
             solid(p, addColour);
             p.drawRect(QRectF(9, 2, 2.5, 10));
             p.drawRect(QRectF(5, 5.75, 10.5, 2.5));
         }},
        {"dbn_borrar",
         [&](QPainter& p) {
             solid(p, removeColour);
             p.drawRect(QRectF(5, 5.75, 10.5, 2.5));
         }},
        {"dbn_editar",
         [&](QPainter& p) {
             solid(p, editColour);
             p.drawPolygon(QPolygonF(
                 {QPointF(5, 12), QPointF(6, 8.5), QPointF(12.5, 2), QPointF(15, 4.5), QPointF(8.5, 11)}));
             solid(p, QColor(0x40, 0x40, 0x40));
             // Laid over the pencil's lower corner as its dark point.
             p.drawPolygon(QPolygonF({QPointF(5, 12), QPointF(5.6, 9.8), QPointF(7.2, 11.4)}));
         }},
        {"dbn_aplicar",
         [&](QPainter& p) {
             stroke(p, addColour, 2.5);
             p.drawPolyline(QPolygonF({QPointF(5, 7), QPointF(8.5, 10.5), QPointF(15, 3)}));
         }},
        {"dbn_cancelar",
         [&](QPainter& p) {
             stroke(p, removeColour, 2.5);
             p.drawLine(QPointF(6, 3), QPointF(14, 11));
             p.drawLine(QPointF(14, 3), QPointF(6, 11));
         }},
        {"dbn_refrescar",
         [&](QPainter& p) {
             stroke(p, arrowColour, 2);
             QPainterPath arc;
             // Without this move arcTo would first draw a line from the origin to the start of the
             // arc.
             arc.arcMoveTo(QRectF(5, 2, 10, 10), 60);
             // Angles run counterclockwise from three o'clock: 60 to 340 leaves an 80 degree gap
             // on the right, and the arrowhead covers the 60 degree end.
             arc.arcTo(QRectF(5, 2, 10, 10), 60, 280);
             p.drawPath(arc);
             solid(p, arrowColour);
             p.drawPolygon(QPolygonF({QPointF(12, 0.5), QPointF(16, 3.5), QPointF(11.5, 5.5)}));
         }},
    };
    bool ok = true;
    // The call stands before "&& ok", so one failure does not stop the remaining strips from being
    // written.
    for (const auto& glyph : navigator)
        ok = writeStrip(out, QString::fromLatin1(glyph.name), navWidth, navHeight, glyph.paint) && ok;
    ok = writeStrip(out, QStringLiteral("qbe"), qbeSize, qbeSize, drawQbe) && ok;

    // the master form's tools: buttons beside fields (28 pixels) and the toolbar and menu items (24)
    const struct {
        const char* name;
        QColor colour;
        // Read as UTF-8 below: the sigma takes two bytes and must arrive as one character, also
        // for the font size choice in badge.
        const char* sign;
        int size;
    } tools[] = {
        {"vpfield", QColor(0x5d, 0x6d, 0x7e), "...", 28},
        {"notas", QColor(0xd4, 0xa0, 0x17), "N", 28},
        {"notasb", QColor(0xc0, 0x39, 0x2b), "N!", 28},
        {"copiar", QColor(0x1f, 0x5f, 0xaf), "C", 24},
        {"pegar", QColor(0x1f, 0x7f, 0x6f), "P", 24},
        {"cortar", QColor(0x8f, 0x3f, 0x6f), "X", 24},
        {"lista", QColor(0x4f, 0x5f, 0x8f), "F/T", 24},
        {"presentacion", QColor(0x3f, 0x6f, 0x9f), "PP", 24},
        {"confprint", QColor(0x6f, 0x6f, 0x6f), "PG", 24},
        {"printer", QColor(0x3f, 0x3f, 0x4f), "IMP", 24},
        {"ayuda", QColor(0x1f, 0x6f, 0xbf), "?", 24},
        {"excel", QColor(0x1d, 0x6f, 0x42), "X", 24},
        {"tvaccessexport", QColor(0xa4, 0x26, 0x2c), "DB", 24},
        {"correo", QColor(0xd0, 0x80, 0x10), "@", 24},
        {"reportes", QColor(0x6a, 0x3d, 0x9a), "R", 24},
        {"word", QColor(0x2b, 0x57, 0x9a), "W", 24},
        {"sumatoria", QColor(0x37, 0x47, 0x4f), "\u03a3", 24},
        {"calculadora", QColor(0x54, 0x6e, 0x7a), "+-", 24},
    };
    for (const auto& tool : tools)
        ok = writeStrip(out, QString::fromLatin1(tool.name), tool.size, tool.size,
                        badge(tool.colour, QString::fromUtf8(tool.sign), tool.size)) &&
             ok;
    ok = writeStrip(out, QStringLiteral("graficas"), 24, 24, [](QPainter& p) { drawBars(p, 24); }) && ok;
    ok = writeStrip(out, QStringLiteral("qbe28"), 28, 28,
                    [](QPainter& p) {
                        // Scales the drawing, pen widths included, instead of a finished image, so
                        // edges stay sharp. The decimal point matters: 28 / 22 in integers would
                        // be 1.
                        p.scale(28.0 / qbeSize, 28.0 / qbeSize);
                        drawQbe(p);
                    }) &&
         ok;
    ok = writeStrip(out, QStringLiteral("fecha"), 18, 18, [](QPainter& p) { drawCalendar(p, false); }) && ok;
    ok = writeStrip(out, QStringLiteral("fecha1"), 18, 18, [](QPainter& p) { drawCalendar(p, true); }) && ok;
    ok = writeStrip(out, QStringLiteral("ejecfiltro"), 16, 16, drawRunFilter) && ok;
    return ok ? 0 : 1;
}
