/*
 * Turns grid rows and sort items into SQL text. build() works out the table prefix once, asks
 * rowTerm() for each row's term, joins the terms with where/and, and lets sortPart() append the
 * order clause. Nothing is kept between calls; refusals travel back through the error string of
 * each row into Built::errors, while the remaining rows are still processed.
 */
#include "controls/qbeform/ExampleCondition.h"

#include "controls/qbe/ExamplePredicate.h"

namespace controls {

bool ExampleCondition::isUnfilledDateMask(const QString& e, QChar ds) {
    const QString upper = e.toUpper();
    // A mask without separators, such as "yyyymmdd", is not caught here; rowTerm() drops it only
    // when it equals the placeholder.
    for (QChar letter : {u'Y', u'M', u'D'}) {
        if (upper.contains(QString(ds) + letter) || upper.contains(QString(letter) + ds))
            return true;
    }
    return false;
}

QString ExampleCondition::prefixFor(const QString& tabla) {
    if (tabla.trimmed().isEmpty() || tabla == QLatin1String("."))
        return {};
    if (tabla.contains(u'.'))
        return tabla;
    return tabla + u'.';
}

QString ExampleCondition::rowTerm(const TArCampos& campo, const QString& prefix, const Options& options,
                                  QString* error) {
    const QString& e = campo.lStValoCampo;
    const QString& t = campo.lStTipoCampo;
    if (e.trimmed().isEmpty() || e.toUpper() == options.placeholder.toUpper())
        return {};
    if (t == QLatin1String("D") && isUnfilledDateMask(e, options.dateSeparator))
        return {};
    // Two quotes in a row in a plain text are taken for a broken value, and the row is left out.
    if (t == QLatin1String("S") && e.contains(QLatin1String("''")) &&
        !e.toUpper().contains(QLatin1String("EXPR")))
        return {};
    ExamplePredicate::Input in;
    // A name that already holds a dot keeps its own qualifier; otherwise the prefix goes in front,
    // so "SEXO" with "EMP." becomes "EMP.SEXO".
    in.column = campo.lStNombCampo.contains(u'.') ? campo.lStNombCampo : prefix + campo.lStNombCampo;
    in.label = campo.lStDescCampo.isEmpty() ? campo.lStNombCampo : campo.lStDescCampo;
    in.type = t.isEmpty() ? u'I' : t.front();
    in.text = e;
    in.engine = options.engine;
    in.dateFormat = options.dateFormat.isEmpty() ? options.placeholder : options.dateFormat;
    const ExampleTerm term = ExamplePredicate::formTerm(in);
    if (error)
        *error = term.error;
    return term.term;
}

QString ExampleCondition::sortPart(const QStringList& sortItems, const QString& prefix) {
    QStringList parts;
    for (const QString& item : sortItems) {
        QString name;
        QString direction;
        if (item.contains(QLatin1String("- ASC"))) {
            // Six characters are the length of " - ASC", seven that of " - DESC": "SEXO - ASC" has
            // ten, leaving "SEXO".
            name = item.left(item.size() - 6);
            direction = QStringLiteral(" ASC");
        } else if (item.contains(QLatin1String("- DESC"))) {
            name = item.left(item.size() - 7);
            direction = QStringLiteral(" DESC");
        } else {
            continue;
        }
        const QString column = name.contains(u'.') ? name : prefix + name;
        if (!SqlLiteral::isColumnName(column))
            continue; // a sort item read from a file that names no column
        parts.append(column + direction);
    }
    if (parts.isEmpty())
        return {};
    return QStringLiteral(" order by ") + parts.join(u',');
}

ExampleCondition::Built ExampleCondition::build(const TArCamposList& campos, int count, bool sinWhere,
                                                const Options& options, const QStringList& sortItems) {
    const QString prefix = prefixFor(options.tabla);
    Built built;
    bool written = false;
    // Clamped so that a count larger than the list cannot index past its end.
    const int rows = std::min<int>(count, static_cast<int>(campos.size()));
    for (int r = 0; r < rows; ++r) {
        QString error;
        const QString term = rowTerm(campos[r], prefix, options, &error);
        if (!error.isEmpty())
            built.errors.append(error);
        if (term.isEmpty())
            continue;
        // Only the first term written takes "where"; skipped rows before it do not use it up.
        // Without sinWhere the text continues a condition the caller already has.
        built.text += (sinWhere && !written) ? QStringLiteral(" where  ") : QStringLiteral(" and ");
        built.text += term;
        written = true;
    }
    built.text += sortPart(sortItems, prefix);
    return built;
}

} // namespace controls
