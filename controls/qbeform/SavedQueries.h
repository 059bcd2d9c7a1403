// The saved query files of the query-by-example form: one ini file per query ("SQL001.vqb") in the
// folder Consultas/<class name of the owning window> of the suite folder, holding the expression per
// column (section SQL) and the sort items (section ORDER).
//
// Rules of use: every call works on disk at once. A save writes the whole file (a temporary file put in
// place by a rename), so nothing of an earlier save survives. A new query takes the number after the
// highest on disk (nextName). Names are the file names without ".vqb"; a name that would leave the
// folder (a separator, "." or "..") is refused.
#pragma once

#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace controls {

class SavedQueries {
public:
    //! One grid row as stored: column name and type letter.
    struct Column {
        QString name; //!< column 3 of the grid (lStNombCampo)
        QString type; //!< column 2 of the grid
    };
    //! What a saved query restores: one expression per column asked for, and the sort items.
    struct Loaded {
        QStringList expressions; //!< in the order of the columns asked for; empty when absent
        QStringList sortItems;   //!< in file order
    };

    //! A saved query's sections as stored: SQL pairs (column, value) and ORDER values, in file order.
    struct Stored {
        QList<QPair<QString, QString>> expressions; //!< at most 255
        QStringList sortItems;
    };

    //! The folder of the owner's saved queries.
    static QString folder(const QString& owner);
    //! The saved queries' names, in ascending order (at most 255).
    static QStringList list(const QString& owner);
    //! "SQL" + number with at least three digits.
    static QString nameFor(int number);
    //! The name of a new query: "SQL" + the number after the highest saved one.
    static QString nextName(const QString& owner);
    //! True when name stays inside the folder.
    static bool isSafeName(const QString& name);
    //! Writes the file anew with the non-empty expressions (column name, raw text) and the sort items;
    //! false on failure (the old file then stays as it was).
    [[nodiscard]] static bool save(const QString& owner, const QString& name,
                                   const QList<QPair<QString, QString>>& expressions,
                                   const QStringList& sortItems);
    //! Reads a saved query for the given columns (rewriting stored line breaks and unfilled date masks).
    static Loaded load(const QString& owner, const QString& name, const QList<Column>& columns,
                       const QString& dateFormat, QChar dateSeparator);
    //! Reads a saved query's sections; nothing when the name leaves the folder or the file is missing.
    static std::optional<Stored> read(const QString& owner, const QString& name);
    //! Deletes a saved query; true when it was deleted.
    [[nodiscard]] static bool remove(const QString& owner, const QString& name);
    //! Renames a saved query; false when the name is refused or the file could not be renamed.
    [[nodiscard]] static bool rename(const QString& owner, const QString& oldName, const QString& newName);
};

} // namespace controls
