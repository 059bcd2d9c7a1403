/*
 * Keeps a list of text lines and reports changes to it. The modifying methods end in changed(),
 * which either calls OnChange or, while an update is held, sets a flag that the outermost
 * EndUpdate() turns into one call.
 */
#include "core/SqlLines.h"

#include <QRegularExpression>

QStringList SqlLines::split(const QString& text) {
    if (text.isEmpty())
        return {};
    // "\r\n" has to come first: with "\r" tried before it, "a\r\nb" would give an extra empty line
    // in the middle.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = text.split(breaks);
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast(); // a line break after the last line ends it, it opens no new one
    return lines;
}

void SqlLines::setText(const QString& text) {
    setLines(split(text));
}

void SqlLines::setStrings(int index, const QString& line) {
    lines_[index] = line;
    changed();
}

void SqlLines::Add(const QString& line) {
    const QStringList added = split(line);
    // split() returns no lines for an empty text, but adding one must still append a blank line.
    lines_ += added.isEmpty() ? QStringList{QString()} : added;
    changed();
}

void SqlLines::Clear() {
    lines_.clear();
    changed();
}

void SqlLines::setLines(const QStringList& lines) {
    lines_ = lines;
    changed();
}

void SqlLines::EndUpdate() {
    if (updateCount_ == 0)
        return;
    if (--updateCount_ > 0 || !changedWhileHeld_)
        return;
    // Reset before the handler runs, so a hold opened inside it starts with the flag down.
    changedWhileHeld_ = false;
    if (OnChange)
        OnChange();
}

void SqlLines::changed() {
    if (updateCount_ > 0) {
        changedWhileHeld_ = true;
        return;
    }
    if (OnChange)
        OnChange();
}
