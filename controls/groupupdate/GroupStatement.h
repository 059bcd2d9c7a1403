// The group statements built from the master query: its table, alias and condition, the group
// DELETE and UPDATE texts, the audit table they name, and the values they take by name.
//
// Rules of use: the master query is read as written (letter case kept, so literals stay as they
// are). Keywords are found and the alias is removed only outside quoted text and comments
// (SqlMask); ORDER BY never reaches a write. Values travel as named parameters: statementValues()
// answers them in the order the server binds them (first use of each name), so a blank cell never
// shifts the others. Numbers are read with the Spanish (Colombia) locale, dates with the session's
// date format; a value that does not read throws platform::Exception with a Spanish text.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

namespace controls {

//! One updatable field of the master dataset.
struct TArregloCampos {
    QString lStNombCampo; //!< the field's name
    QString lStDescCampo; //!< its display label
    QString lStTipoCampo; //!< "S" text, "N" number, "D" date and time, empty for any other type
    QString lStValoCampo; //!< the value chosen (trimmed); empty when none
};
using TArregloCamposList = QList<TArregloCampos>;

//! The text with every character inside quotes ('...', "...") or comments replaced by '\x01',
//! same length, so positions found in it cut the original.
QString SqlMask(const QString& sql);

//! Names of the ":name" placeholders outside quotes and comments, in order of first use (any case
//! compares equal).
QStringList PlaceholderNames(const QString& sql);

//! The master query cut into its parts.
struct MasterQueryParts {
    QString tablePart;          //!< trimmed text between FROM and WHERE (or the end)
    QString table;              //!< the table as written
    QString alias;              //!< its alias, empty when none
    QString condition;          //!< "WHERE ..." up to ORDER BY, alias removed unless it holds a sub-select
    bool severalTables = false; //!< a comma in the table part or a JOIN in the query
};

//! PartirSelect: table, alias and condition of the master query.
MasterQueryParts PartirSelect(const QString& commandText);

//! GenerarSqlBorrado: appends " DELETE " and "table condition"; throws
//! "La consulta principal debe ser de una única tabla." for a query of several tables.
void GenerarSqlBorrado(const QString& commandText, QStringList& lines);

//! ArmarUpdate: "Update table set F = :PVA_F, ..., ACT_USUA = :PST_COD_USUA, ACT_HORA =
//! :PDT_ACT_HORA, ACT_ESTA = :PST_ACT_ESTA condition"; empty when no item with a type letter has a value.
QString ArmarUpdate(const TArregloCamposList& items, const QString& commandText);

//! The values of the items with a type letter and a value, by their parameter names (PVA_ + name).
QVariantMap UpdateValues(const TArregloCamposList& items);

//! An item's value as it is bound: text for "S", a number for "N", a date-time for "D".
QVariant ItemValue(const TArregloCampos& item);

//! The statement's values in the server's order (first use of each placeholder), each looked up by
//! name in values; throws when one is missing.
QVariantList StatementValues(const QString& sql, const QVariantMap& values);

//! The table an audit row names: after DELETE (after FROM when there is one) for "D", after UPDATE
//! for any other letter; empty when nothing follows it.
QString AuditTable(const QString& statement, const QString& operation);

} // namespace controls
