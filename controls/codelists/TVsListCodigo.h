// The suite's code list box: a list whose visible items stand for codes kept in a parallel list.
//
// Rules of use: line i of Codigos is the code of item i. The users keep both lists the same length
// and in the same order; the control neither checks nor sorts them. Read the code of the selection as
// Codigos()[currentRow()] (or selectedCode()), select by code with Codigos().indexOf(code).
#pragma once

#include <QListWidget>
#include <QStringList>

namespace controls {

class TVsListCodigo : public QListWidget {
    Q_OBJECT
public:
    //! A list with no items and no codes.
    explicit TVsListCodigo(QWidget* parent = nullptr);

    //! The codes, line i for item i.
    const QStringList& Codigos() const { return codigos_; }
    //! The codes, to fill or change in place.
    QStringList& Codigos() { return codigos_; }
    //! Replaces the codes by a copy of codes.
    void setCodigos(const QStringList& codes) { codigos_ = codes; }
    //! The code of the current item; empty when there is none or the item has no code.
    QString selectedCode() const;

private:
    QStringList codigos_;
};

} // namespace controls
