// The one rule by which text becomes an SQL string literal, on the client and in filter expressions.
//
// Rules of use: values travel as parameters wherever a statement takes them; where user text has to
// stand inside a statement or a filter (query by example, a picker's condition, a message that quotes
// a name), it goes through sqlQuoted(): in single quotes, every single quote doubled (O'NEIL ->
// 'O''NEIL'). Both engines, and the dataset filters, read that form.
#pragma once

#include <QString>

namespace platform {

//! text as an SQL string literal: in single quotes with every single quote doubled.
QString sqlQuoted(const QString& text);

} // namespace platform
