// DepurarCondicion ("depurar condición", clean the condition): reduces the host's filter condition to
// its last AND-clause.
//
// Rules of use: the text is split into blank-separated words and double-quoted phrases; the result is
// the last of them whose upper-case form starts with "AND", exactly as the host wrote it, or the empty
// text when none does. The load export calls it only for a condition that is not blank.
#pragma once

#include <QString>
#include <QStringList>

//! The tokens of a condition text in order: words and quoted phrases, each trimmed.
QStringList tokensOfCondicion(const QString& condicion);
//! The last token of the condition that starts with "AND" (any letter case), or the empty text.
QString DepurarCondicion(const QString& condicion);
