// The rows of a data packet, each a CompactRow: no heap object per value, texts in the row's block.
//
// Rules of use: reads look like a vector of rows of values (rows[r][f], rows.size(), range-for over
// rows and over a row's values); rows are added whole (append({1, QStringLiteral("x")}), or a
// CompactRow a reader built) or assigned from a list of value vectors (rows = {{1}, {2}}). A value is
// written with rows[r].set(f, value), never through rows[r][f] (it is a copy).
#pragma once

#include "platform/data/CompactRow.h"

#include <initializer_list>
#include <vector>

namespace platform {

class PacketRows {
public:
    using value_type = CompactRow;
    using iterator = std::vector<CompactRow>::iterator;
    using const_iterator = std::vector<CompactRow>::const_iterator;

    PacketRows() = default;
    //! Rows of these values.
    PacketRows(std::initializer_list<QVector<QVariant>> rows) { *this = rows; }
    //! Replaces the rows with rows of these values.
    PacketRows& operator=(std::initializer_list<QVector<QVariant>> rows) {
        rows_.clear();
        rows_.reserve(rows.size());
        for (const QVector<QVariant>& r : rows)
            rows_.emplace_back(r);
        return *this;
    }

    //! Number of rows.
    qsizetype size() const { return qsizetype(rows_.size()); }
    //! Same as size().
    qsizetype count() const { return size(); }
    //! True without rows.
    bool isEmpty() const { return rows_.empty(); }
    //! Same as isEmpty().
    bool empty() const { return rows_.empty(); }
    //! Makes room for n rows.
    void reserve(qsizetype n) { rows_.reserve(std::size_t(n)); }
    //! Drops every row and its storage.
    void clear() { std::vector<CompactRow>().swap(rows_); }
    //! Gives back the room reserved beyond the rows.
    void squeeze() { rows_.shrink_to_fit(); }

    //! Adds a row of these values.
    void append(const QVector<QVariant>& values) { rows_.emplace_back(values); }
    //! Adds a row.
    void append(CompactRow row) { rows_.push_back(std::move(row)); }
    //! Same as append.
    void push_back(const QVector<QVariant>& values) { append(values); }
    //! Same as append.
    void push_back(CompactRow row) { append(std::move(row)); }

    //! Row r.
    CompactRow& operator[](qsizetype r) { return rows_[std::size_t(r)]; }
    //! Row r.
    const CompactRow& operator[](qsizetype r) const { return rows_[std::size_t(r)]; }
    //! Row r.
    const CompactRow& at(qsizetype r) const { return rows_[std::size_t(r)]; }
    //! A copy of row r, an empty row when r is out of range.
    CompactRow value(qsizetype r) const {
        return r >= 0 && r < size() ? rows_[std::size_t(r)] : CompactRow();
    }
    //! The first row.
    const CompactRow& first() const { return rows_.front(); }
    //! The last row.
    const CompactRow& last() const { return rows_.back(); }

    //! The rows as an array.
    const CompactRow* data() const { return rows_.data(); }

    iterator begin() { return rows_.begin(); }
    iterator end() { return rows_.end(); }
    const_iterator begin() const { return rows_.begin(); }
    const_iterator end() const { return rows_.end(); }

    //! Same rows, same values.
    bool operator==(const PacketRows& other) const { return rows_ == other.rows_; }

private:
    std::vector<CompactRow> rows_;
};

} // namespace platform
