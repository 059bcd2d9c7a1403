// SqlLines: the line list of a statement (the framework's string list as used by a dataset's SQL
// property), with a change notification.
//
// Rules of use: Text() joins the lines with "\n" (no line break after the last line); setText() splits
// at "\r\n", "\n" or "\r". Every change calls OnChange once, except while BeginUpdate is in force: then a
// single OnChange follows the outermost EndUpdate when something changed. Assign copies the lines of
// another list (one change). Not copyable: the owner hands out references.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class SqlLines {
public:
    SqlLines() = default;
    SqlLines(const SqlLines&) = delete;
    SqlLines& operator=(const SqlLines&) = delete;

    //! The lines joined with "\n".
    QString Text() const { return lines_.join(QLatin1Char('\n')); }
    //! Replaces the lines with those of text.
    void setText(const QString& text);
    //! The lines.
    const QStringList& lines() const { return lines_; }
    //! Number of lines.
    int Count() const { return int(lines_.size()); }
    //! The line at index (0-based).
    const QString& Strings(int index) const { return lines_.at(index); }
    //! Replaces the line at index (0-based).
    void setStrings(int index, const QString& line);
    //! Appends a line (a text holding line breaks adds several).
    void Add(const QString& line);
    //! Removes every line.
    void Clear();
    //! Copies the lines of source.
    void Assign(const SqlLines& source) { setLines(source.lines_); }
    //! Replaces the lines.
    void setLines(const QStringList& lines);

    //! Holds the change notification (nests).
    void BeginUpdate() { ++updateCount_; }
    //! Releases one hold; the outermost release notifies once when something changed meanwhile.
    void EndUpdate();

    //! Called after every change (see the rules above).
    std::function<void()> OnChange;

private:
    static QStringList split(const QString& text);
    void changed();

    QStringList lines_;
    int updateCount_ = 0;
    bool changedWhileHeld_ = false;
};
