// TFrmGnUpdate: the group update dialog: a grid of the master dataset's updatable fields in which the
// user types new values, a search box over the labels, and "Si" / "No".
//
// Rules of use: the caller owns the field list (PLsGn_GenerarEstructura fills it once at set-up) and
// creates one dialog per operation. FboGn_EstructurarUpdate answers the UPDATE statement over the
// master query; FboGn_EstructurarCambios the confirmed values. After a confirmation each item's
// lStValoCampo holds its trimmed VALOR text (the structured list the caller applies; the pair text
// FCAmposBloqueo is only a summary and is never split again). The dialog never touches the database.
#pragma once

#include "controls/groupupdate/GroupStatement.h"

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QTableWidget;
class QToolButton;

namespace platform {
class DataSet;
}

namespace controls {

//! Appends one item per eligible field of query (never COD_EMPR, ACT_USUA, ACT_HORA, ACT_ESTA,
//! ADJ_GUID, CAS_CONT, calculated or lookup fields), in field order, values empty.
void PLsGn_GenerarEstructura(const platform::DataSet& query, TArregloCamposList& lista, bool upperCase);
//! Empties the list.
void PLsGn_LiberarEstructura(TArregloCamposList& lista);

class TFrmGnUpdate : public QDialog {
    Q_OBJECT
public:
    explicit TFrmGnUpdate(QWidget* parent = nullptr);

    QTableWidget* StrngGrdUpdate = nullptr;
    QLineEdit* EdtCampos = nullptr;
    QLabel* Label1 = nullptr;
    QToolButton* SpeedButton1 = nullptr; //!< "Si"
    QToolButton* SpeedButton2 = nullptr; //!< "No"
    QString FCAmposBloqueo;              //!< "FIELD=value" pairs of the confirmed values

    //! Shows the dialog; true with the UPDATE statement in sql when the user confirmed a value of a
    //! typed field; items receive the values.
    bool FboGn_EstructurarUpdate(TArregloCamposList& items, const QString& commandText, QString& sql,
                                 bool upperCase);
    //! Shows the dialog; true when the user confirmed; changes receives FCAmposBloqueo.
    bool FboGn_EstructurarCambios(TArregloCamposList& items, QString& changes, bool upperCase);

    void FormShow();
    void EdtCamposChange(const QString& text);
    //! Takes the values; throws "No Existen Modificaciones Para Actualizar!!!" when there is none.
    void SpeedButton1Click();
    void SpeedButton2Click();

    //! Tests: runs instead of the modal loop (the dialog is filled; answer the dialog's result).
    static void setRunHook(std::function<int(TFrmGnUpdate&)> hook);

private:
    void fill(const TArregloCamposList& items);
    int run();
    TArregloCamposList* items_ = nullptr;
};

} // namespace controls
