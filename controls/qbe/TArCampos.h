// One field that the query-by-example form offers: the column as written into the condition, the
// label shown, the type letter and the expression the user typed last time.
//
// The button keeps a list of these (gArCampos) for its whole life, so the form reopens with the
// expressions typed before; the form writes lStValoCampo back on accept.
#pragma once

#include <QList>
#include <QString>

namespace controls {

struct TArCampos {
    //! The column as written into SQL: a plain name, alias.NAME, or the select-list name.
    QString lStNombCampo;
    //! The field's display label, shown in the form.
    QString lStDescCampo;
    //! Type letter: "S" text, "D" date, "M" memo, "I" anything else.
    QString lStTipoCampo;
    //! The expression typed last time.
    QString lStValoCampo;

    friend bool operator==(const TArCampos&, const TArCampos&) = default;
};

//! The button's list of offered fields.
using TArCamposList = QList<TArCampos>;

} // namespace controls
