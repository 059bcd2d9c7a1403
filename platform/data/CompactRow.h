// One row of values in a compact typed layout: a single heap block holding a tag byte and an 8-byte
// slot per value, followed by the characters of its texts and the bytes of its blobs.
//
// Rules of use:
// - Build a row from values (the QVector constructor) or value by value through Builder (the record
//   reader's path, with no QVariant in between). value(i) builds the Qt value each time it is read,
//   of the types the dataset engine stores: int, qlonglong, double, bool, local QDateTime, QString,
//   QByteArray, Null (platform::nullValue()) and unassigned (an invalid QVariant).
// - A local date-time is kept as its wall-clock milliseconds: no time-zone rule is consulted until
//   the value is read. Texts are kept in Latin-1 when every character fits, else in UTF-16.
// - A value of any other kind (a UTC date-time, a QDate, a list...) is kept as a QVariant of its own;
//   such values are rare and read back unchanged.
// - Rows are values: a copy copies the block, a move is free. set() rebuilds the whole row (it is for
//   the rare write into a packet; the dataset engine keeps edits apart, in its edit buffers).
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVector>

#include <cstddef>
#include <iterator>
#include <string>
#include <vector>

namespace platform {

class CompactRow {
public:
    //! How one value is kept.
    enum class Kind : quint8 {
        Unassigned,
        Null,
        Int,      //!< int
        LargeInt, //!< qlonglong
        Double,
        Bool,
        DateTime, //!< local date-time, as wall-clock milliseconds since the Julian day 0
        Latin1,   //!< QString whose characters all fit Latin-1
        Utf16,    //!< any other QString
        NullText, //!< a null QString
        Blob,     //!< QByteArray
        Other     //!< a QVariant of any other kind, kept as it is
    };

    CompactRow() = default;
    //! A row of these values.
    explicit CompactRow(const QVector<QVariant>& values);
    CompactRow(const CompactRow& other);
    CompactRow(CompactRow&& other) noexcept : block_(other.block_) { other.block_ = nullptr; }
    CompactRow& operator=(const CompactRow& other);
    CompactRow& operator=(CompactRow&& other) noexcept;
    ~CompactRow();

    //! Number of values.
    int size() const;
    //! Same as size().
    int count() const { return size(); }
    //! True for a row of no values.
    bool isEmpty() const { return size() == 0; }
    //! The value at i (unassigned when i is out of range).
    QVariant value(int i) const;
    //! Same as value(i); a row is not written through it (use set).
    const QVariant operator[](int i) const { return value(i); }
    //! Same as value(i).
    const QVariant at(int i) const { return value(i); }
    //! The first value.
    const QVariant first() const { return value(0); }
    //! Replaces the value at i (the row grows with unassigned values to reach it).
    void set(int i, const QVariant& value);
    //! Every value, in order.
    QVector<QVariant> toVector() const;
    //! Every value, in order (lets a row stand where a vector of values is expected).
    operator QVector<QVariant>() const { return toVector(); }
    //! Same values, same types.
    bool operator==(const CompactRow& other) const { return toVector() == other.toVector(); }

    // --- the slots, for the engine's hot paths (sorting, searching) ------------------------------
    //! How the value at i is kept (Unassigned when out of range).
    Kind kind(int i) const;
    //! The number of an Int, LargeInt or Bool value.
    qint64 integerAt(int i) const;
    //! The number of a Double value.
    double doubleAt(int i) const;
    //! The wall-clock milliseconds of a DateTime value.
    qint64 wallClockAt(int i) const;
    //! The characters of a Latin1 value.
    QLatin1String latin1At(int i) const;
    //! The characters of a Utf16 value.
    QStringView utf16At(int i) const;
    //! Orders the values at i of two rows as the engine orders stored values (Null first, numbers by
    //! value, date-times by time, texts by code unit); false when either value needs the general rule.
    static bool compareAt(const CompactRow& a, const CompactRow& b, int i, int& result);

    //! Wall-clock milliseconds of a local date and time (the DateTime slot).
    static qint64 wallClock(const QDate& date, const QTime& time);
    //! The local date-time of wall-clock milliseconds.
    static QDateTime fromWallClock(qint64 ms);

    //! Forward iteration over the values (each one built as it is read).
    class const_iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = QVariant;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = QVariant;
        const_iterator() = default;
        const_iterator(const CompactRow* row, int i) : row_(row), i_(i) {}
        QVariant operator*() const { return row_->value(i_); }
        const_iterator& operator++() {
            ++i_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator old = *this;
            ++i_;
            return old;
        }
        bool operator==(const const_iterator& o) const { return i_ == o.i_; }
        bool operator!=(const const_iterator& o) const { return i_ != o.i_; }

    private:
        const CompactRow* row_ = nullptr;
        int i_ = 0;
    };
    //! The first value.
    const_iterator begin() const { return {this, 0}; }
    //! Past the last value.
    const_iterator end() const { return {this, size()}; }

    //! Builds a row value by value: start(columns), one set call per column in any order (a column
    //! not set is unassigned), then finish(). One builder serves many rows.
    class Builder {
    public:
        //! Begins a row of columns values.
        void start(int columns);
        void setNull(int i) { setSlot(i, Kind::Null, 0); }
        void setInt(int i, int v) { setSlot(i, Kind::Int, quint64(qint64(v))); }
        void setLargeInt(int i, qint64 v) { setSlot(i, Kind::LargeInt, quint64(v)); }
        void setDouble(int i, double v);
        void setBool(int i, bool v) { setSlot(i, Kind::Bool, v ? 1 : 0); }
        //! A local date-time by its wall-clock milliseconds (see wallClock).
        void setDateTime(int i, qint64 wallClockMs) { setSlot(i, Kind::DateTime, quint64(wallClockMs)); }
        //! A text from UTF-8 (kept in Latin-1 when it fits, else UTF-16; bad sequences as fromUtf8 does).
        void setUtf8(int i, const char* data, std::size_t size);
        //! A text of Latin-1 characters.
        void setLatin1(int i, const char* data, std::size_t size);
        //! A text of UTF-16 code units.
        void setUtf16(int i, const char16_t* data, std::size_t size);
        //! A blob.
        void setBlob(int i, const char* data, std::size_t size);
        //! Any value (as the QVector constructor keeps it).
        void setValue(int i, const QVariant& v);
        //! The row built.
        CompactRow finish();
        Builder() = default;
        Builder(const Builder&) = delete;
        Builder& operator=(const Builder&) = delete;
        ~Builder();

    private:
        void setSlot(int i, Kind kind, quint64 bits) {
            if (i < 0 || i >= columns_)
                return;
            if (Kind(quint8(tags_[std::size_t(i)])) == Kind::Other)
                dropOther(i);
            tags_[std::size_t(i)] = char(kind);
            slots_[std::size_t(i)] = bits;
        }
        void dropOther(int i);
        void setBytes(int i, Kind kind, const char* data, std::size_t bytes, std::size_t units);

        int columns_ = 0;
        std::string tags_;
        std::vector<quint64> slots_;
        std::string heap_;
        bool hasOthers_ = false; // an Other slot holds a QVariant* this builder still owns
    };

private:
    explicit CompactRow(char* block) : block_(block) {}
    void release();

    char* block_ = nullptr;
};

} // namespace platform
