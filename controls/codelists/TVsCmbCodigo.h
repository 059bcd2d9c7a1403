// The suite's code combo box: a combo whose visible items stand for codes kept in a parallel list.
//
// Rules of use: line i of Codigos is the code of item i. The users keep both lists the same length
// and in the same order; the control neither checks nor sorts them. Read the code of the selection as
// Codigos()[currentIndex()] (or selectedCode()), select by code with Codigos().indexOf(code).
#pragma once

#include <QComboBox>
#include <QStringList>

namespace controls {

class TVsCmbCodigo : public QComboBox {
    Q_OBJECT
public:
    //! A combo with no items and no codes.
    explicit TVsCmbCodigo(QWidget* parent = nullptr);

    //! The codes, line i for item i.
    const QStringList& Codigos() const { return codigos_; }
    //! The codes, to fill or change in place.
    QStringList& Codigos() { return codigos_; }
    //! Replaces the codes by a copy of codes.
    void setCodigos(const QStringList& codes) { codigos_ = codes; }
    //! The code of the selected item; empty when nothing is selected or the item has no code.
    QString selectedCode() const;

private:
    QStringList codigos_;
};

} // namespace controls
