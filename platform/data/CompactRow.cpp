/*
 * Packs a row of variant values into one malloc'd block and builds them back on reading. The
 * builder gathers tags, slots and heap bytes in three buffers; finish() copies them to computed
 * offsets in a new block that the row then owns. Reading goes the other way: kind() checks the
 * index and gives the tag, and the tag decides how the slot's 64 bits are understood. Other slots
 * alone hold owned pointers, so copying, releasing and restarting the builder each handle them
 * apart. The slot readers check neither index nor tag, so a caller must ask kind() first.
 */
#include "platform/data/CompactRow.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace platform {

// The block: a header (value count, heap bytes), one tag byte per value padded to 8 bytes, one
// 8-byte slot per value, then the heap of texts and blobs. A text or blob slot holds its heap offset
// (low 32 bits) and its length in code units or bytes (high 32 bits); an Other slot holds an owned
// QVariant*.
namespace {

struct Header {
    quint32 count;
    quint32 heapBytes;
};

constexpr qint64 kDayMs = 86400000;

// Rounds up to a multiple of 8: 5 gives 8, 8 stays 8, 9 gives 16, 0 stays 0.
std::size_t align8(std::size_t n) {
    return (n + 7) & ~std::size_t(7);
}

std::size_t slotsOffset(std::size_t count) {
    return sizeof(Header) + align8(count);
}

// With 3 values the tags start at 8, the slots at 8 + 8 = 16 and the heap at 16 + 24 = 40. Every
// section after the header starts on a multiple of 8, which the UTF-16 texts rely on.
std::size_t heapOffset(std::size_t count) {
    return slotsOffset(count) + 8 * count;
}

const Header* header(const char* block) {
    return reinterpret_cast<const Header*>(block);
}

CompactRow::Kind tagAt(const char* block, int i) {
    return CompactRow::Kind(quint8(block[sizeof(Header) + std::size_t(i)]));
}

// The position depends on the count in the header, so the header must be in place before any slot
// is read. No bounds check is made.
quint64 slotAt(const char* block, int i) {
    quint64 bits;
    std::memcpy(&bits, block + slotsOffset(header(block)->count) + 8 * std::size_t(i), 8);
    return bits;
}

// The mask keeps only the low half of the slot, because the high half is the length. Offsets count
// from the start of the heap, not of the block, so a copied block needs no fixing of its text
// slots.
const char* heapAt(const char* block, quint64 bits) {
    return block + heapOffset(header(block)->count) + (bits & 0xFFFFFFFFu);
}

qsizetype lengthOf(quint64 bits) {
    return qsizetype(bits >> 32);
}

QVariant* otherAt(const char* block, int i) {
    return reinterpret_cast<QVariant*>(std::uintptr_t(slotAt(block, i)));
}

bool isEmptyKind(CompactRow::Kind k) {
    return k == CompactRow::Kind::Unassigned || k == CompactRow::Kind::Null;
}

bool isNumberKind(CompactRow::Kind k) {
    return k == CompactRow::Kind::Int || k == CompactRow::Kind::LargeInt || k == CompactRow::Kind::Double ||
           k == CompactRow::Kind::Bool;
}

bool isTextKind(CompactRow::Kind k) {
    return k == CompactRow::Kind::Latin1 || k == CompactRow::Kind::Utf16 || k == CompactRow::Kind::NullText;
}

// The characters of a stored text, Latin-1 or UTF-16, compared by code unit as QString::compare does.
struct TextUnits {
    explicit TextUnits(QLatin1String l) : latin(l.latin1()), size(l.size()) {}
    explicit TextUnits(QStringView u) : utf16(u.utf16()), size(u.size()) {}
    // The cast through uchar stops sign extension: the byte 0xE9 must become 0x00E9, not 0xFFE9,
    // to match the same character stored in UTF-16.
    char16_t at(qsizetype k) const { return latin ? char16_t(uchar(latin[k])) : char16_t(utf16[k]); }
    const char* latin = nullptr;
    const char16_t* utf16 = nullptr;
    qsizetype size = 0;
};

int compareUnits(const TextUnits& a, const TextUnits& b) {
    const qsizetype n = std::min(a.size, b.size);
    // memcmp compares unsigned bytes, which for Latin-1 is code unit order, so two Latin-1 texts
    // need no widening.
    if (a.latin && b.latin) {
        const int c = n > 0 ? std::memcmp(a.latin, b.latin, std::size_t(n)) : 0;
        if (c != 0)
            return c < 0 ? -1 : 1;
    } else {
        for (qsizetype k = 0; k < n; ++k) {
            const char16_t x = a.at(k), y = b.at(k);
            if (x != y)
                return x < y ? -1 : 1;
        }
    }
    // When the common part is equal the shorter text comes first. A null text therefore equals an
    // empty one here, although their tags differ.
    return a.size == b.size ? 0 : (a.size < b.size ? -1 : 1);
}

} // namespace

// --- the row ----------------------------------------------------------------------------------------

CompactRow::CompactRow(const QVector<QVariant>& values) {
    Builder b;
    b.start(int(values.size()));
    for (int i = 0; i < values.size(); ++i)
        b.setValue(i, values[i]);
    *this = b.finish();
}

// Copies the whole block at once, its size worked out from the header. A row without a block gives
// another without one.
CompactRow::CompactRow(const CompactRow& other) {
    if (!other.block_)
        return;
    const Header* h = header(other.block_);
    const std::size_t bytes = heapOffset(h->count) + h->heapBytes;
    block_ = static_cast<char*>(std::malloc(bytes));
    if (!block_)
        throw std::bad_alloc();
    std::memcpy(block_, other.block_, bytes);
    // After the memcpy both blocks point to the same QVariants. Each Other slot gets its own clone
    // here, since otherwise both rows would delete the same object.
    for (int i = 0; i < int(h->count); ++i) {
        if (tagAt(block_, i) != Kind::Other)
            continue;
        const quint64 bits = quint64(std::uintptr_t(new QVariant(*otherAt(other.block_, i))));
        std::memcpy(block_ + slotsOffset(h->count) + 8 * std::size_t(i), &bits, 8);
    }
}

CompactRow& CompactRow::operator=(const CompactRow& other) {
    // The copy is complete before the move assignment releases the old block, so a failed
    // allocation of the block leaves this row as it was.
    if (this != &other)
        *this = CompactRow(other);
    return *this;
}

CompactRow& CompactRow::operator=(CompactRow&& other) noexcept {
    if (this != &other) {
        release();
        block_ = other.block_;
        other.block_ = nullptr;
    }
    return *this;
}

CompactRow::~CompactRow() {
    release();
}

// Deletes the QVariants first, because their pointers are in the block about to be freed. The
// block comes from malloc, hence free, and the null pointer left behind makes a second call do
// nothing.
void CompactRow::release() {
    if (!block_)
        return;
    const int n = int(header(block_)->count);
    // most rows hold no value of their own kind: one scan of the tags says so
    if (std::memchr(block_ + sizeof(Header), char(Kind::Other), std::size_t(n))) {
        for (int i = 0; i < n; ++i) {
            if (tagAt(block_, i) == Kind::Other)
                delete otherAt(block_, i);
        }
    }
    std::free(block_);
    block_ = nullptr;
}

int CompactRow::size() const {
    return block_ ? int(header(block_)->count) : 0;
}

CompactRow::Kind CompactRow::kind(int i) const {
    // A default or moved-from row has size 0, so every index ends here and the block is not
    // touched.
    if (i < 0 || i >= size())
        return Kind::Unassigned;
    return tagAt(block_, i);
}

qint64 CompactRow::integerAt(int i) const {
    return qint64(slotAt(block_, i));
}

double CompactRow::doubleAt(int i) const {
    const quint64 bits = slotAt(block_, i);
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}

qint64 CompactRow::wallClockAt(int i) const {
    return qint64(slotAt(block_, i));
}

// The result points into the block and copies nothing: it must not outlive the row, nor a set() or
// an assignment to it.
QLatin1String CompactRow::latin1At(int i) const {
    const quint64 bits = slotAt(block_, i);
    return QLatin1String(heapAt(block_, bits), lengthOf(bits));
}

QStringView CompactRow::utf16At(int i) const {
    const quint64 bits = slotAt(block_, i);
    return QStringView(reinterpret_cast<const char16_t*>(heapAt(block_, bits)), lengthOf(bits));
}

// Relies on kind() for the bounds check: an index out of range takes the Unassigned case, so the
// unchecked readers run only on existing slots.
QVariant CompactRow::value(int i) const {
    switch (kind(i)) {
    case Kind::Unassigned:
        return QVariant();
    case Kind::Null:
        return QVariant::fromValue(nullptr);
    case Kind::Int:
        return QVariant(int(integerAt(i)));
    case Kind::LargeInt:
        return QVariant(qlonglong(integerAt(i)));
    case Kind::Double:
        return QVariant(doubleAt(i));
    case Kind::Bool:
        return QVariant(integerAt(i) != 0);
    case Kind::DateTime:
        return QVariant(fromWallClock(wallClockAt(i)));
    case Kind::Latin1: {
        const QLatin1String s = latin1At(i);
        return QVariant(QString(s));
    }
    case Kind::Utf16:
        return QVariant(utf16At(i).toString());
    case Kind::NullText:
        return QVariant(QString());
    case Kind::Blob: {
        const quint64 bits = slotAt(block_, i);
        return QVariant(QByteArray(heapAt(block_, bits), lengthOf(bits)));
    }
    case Kind::Other:
        return *otherAt(block_, i);
    }
    return QVariant();
}

QVector<QVariant> CompactRow::toVector() const {
    QVector<QVariant> values;
    const int n = size();
    values.reserve(n);
    for (int i = 0; i < n; ++i)
        values.append(value(i));
    return values;
}

// Setting index 4 in a row of 2 builds 5 values, with 2 and 3 unassigned because value() is read
// past the old end. The old block lives until finish() has returned, as value(c) still reads it. A
// negative index changes no value.
void CompactRow::set(int i, const QVariant& v) {
    const int n = std::max(size(), i + 1);
    Builder b;
    b.start(n);
    for (int c = 0; c < n; ++c)
        b.setValue(c, c == i ? v : value(c));
    *this = b.finish();
}

bool CompactRow::compareAt(const CompactRow& a, const CompactRow& b, int i, int& result) {
    const Kind ka = a.kind(i), kb = b.kind(i);
    const bool ea = isEmptyKind(ka), eb = isEmptyKind(kb);
    // Unassigned and Null count as equal and come before anything else. A row too short to reach i
    // reads as Unassigned, so it comes first too.
    if (ea || eb) {
        result = ea == eb ? 0 : (ea ? -1 : 1);
        return true;
    }
    // Number kinds mix freely through double: Int 2 against Double 2.5 gives -1, and Bool true
    // equals Int 1.
    if (isNumberKind(ka) && isNumberKind(kb)) {
        const auto number = [i](const CompactRow& r, Kind k) {
            return k == Kind::Double ? r.doubleAt(i) : double(r.integerAt(i));
        };
        const double x = number(a, ka), y = number(b, kb);
        result = x < y ? -1 : (y < x ? 1 : 0);
        return true;
    }
    if (ka == Kind::DateTime && kb == Kind::DateTime) {
        const qint64 x = a.wallClockAt(i), y = b.wallClockAt(i);
        result = x < y ? -1 : (y < x ? 1 : 0);
        return true;
    }
    if (isTextKind(ka) && isTextKind(kb)) {
        const auto units = [i](const CompactRow& r, Kind k) {
            return k == Kind::Latin1 ? TextUnits{r.latin1At(i)}
                                     : TextUnits{k == Kind::Utf16 ? r.utf16At(i) : QStringView()};
        };
        result = compareUnits(units(a, ka), units(b, kb));
        result = result < 0 ? -1 : (result > 0 ? 1 : 0);
        return true;
    }
    // Blobs, Other values and mixed kinds such as a text against a number end here with result
    // left untouched, so the caller must not read it.
    return false;
}

qint64 CompactRow::wallClock(const QDate& date, const QTime& time) {
    return date.toJulianDay() * kDayMs + time.msecsSinceStartOfDay();
}

QDateTime CompactRow::fromWallClock(qint64 ms) {
    qint64 day = ms / kDayMs;
    qint64 rest = ms % kDayMs;
    // Division truncates toward zero, so a negative remainder has to borrow a day: -1 ms gives day
    // 0 and rest -1, corrected to day -1 and 86399999, the last millisecond of the day before.
    if (rest < 0) {
        rest += kDayMs;
        --day;
    }
    return QDateTime(QDate::fromJulianDay(day), QTime::fromMSecsSinceStartOfDay(int(rest)));
}

// --- the builder --------------------------------------------------------------------------------------

CompactRow::Builder::~Builder() {
    start(0);
}

// Also the cleanup for a row begun but not finished: QVariants the builder still owns are deleted
// before the tags and slots that lead to them are overwritten. The destructor calls it for this.
void CompactRow::Builder::start(int columns) {
    if (hasOthers_) {
        for (std::size_t i = 0; i < tags_.size(); ++i) {
            if (Kind(quint8(tags_[i])) == Kind::Other)
                delete reinterpret_cast<QVariant*>(std::uintptr_t(slots_[i]));
        }
        hasOthers_ = false;
    }
    columns_ = std::max(columns, 0);
    tags_.assign(std::size_t(columns_), char(Kind::Unassigned));
    slots_.assign(std::size_t(columns_), 0);
    heap_.clear();
}

void CompactRow::Builder::dropOther(int i) {
    delete reinterpret_cast<QVariant*>(std::uintptr_t(slots_[std::size_t(i)]));
}

void CompactRow::Builder::setDouble(int i, double v) {
    quint64 bits;
    std::memcpy(&bits, &v, 8);
    setSlot(i, Kind::Double, bits);
}

// The length is kept in units while the heap grows by bytes. With 5 bytes in the heap, a UTF-16
// text of 3 units is padded to offset 6, takes 6 bytes and leaves the heap at 12. The padding
// keeps each char16_t on an even address. Setting a column again leaves its earlier bytes in the
// heap unused.
void CompactRow::Builder::setBytes(int i, Kind kind, const char* data, std::size_t bytes, std::size_t units) {
    if (kind == Kind::Utf16 && (heap_.size() & 1))
        heap_.push_back('\0');
    const quint64 offset = heap_.size();
    heap_.append(data, bytes);
    setSlot(i, kind, offset | (quint64(units) << 32));
}

void CompactRow::Builder::setLatin1(int i, const char* data, std::size_t size) {
    setBytes(i, Kind::Latin1, data, size, size);
}

void CompactRow::Builder::setUtf16(int i, const char16_t* data, std::size_t size) {
    setBytes(i, Kind::Utf16, reinterpret_cast<const char*>(data), size * 2, size);
}

void CompactRow::Builder::setBlob(int i, const char* data, std::size_t size) {
    setBytes(i, Kind::Blob, data, size, size);
}

void CompactRow::Builder::setUtf8(int i, const char* data, std::size_t size) {
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    // the ASCII start eight bytes at a time
    std::size_t ascii = 0;
    while (size - ascii >= 8) {
        std::uint64_t w;
        std::memcpy(&w, p + ascii, 8);
        // A byte outside ASCII has its top bit set, so one mask tests eight bytes in any byte
        // order. The loop below then finds the exact position.
        if (w & 0x8080808080808080ull)
            break;
        ascii += 8;
    }
    while (ascii < size && p[ascii] < 0x80)
        ++ascii;
    if (ascii == size) {
        setLatin1(i, data, size);
        return;
    }
    // Latin-1 when every sequence is a well-formed two-byte one of U+0080..U+00FF, else UTF-16; the
    // Latin-1 form never holds more bytes than the UTF-8 one
    const std::size_t start = heap_.size();
    // Takes room for the longest possible result up front, so the out pointer stays valid while
    // the loop writes; the excess is cut at the end.
    heap_.resize(start + size);
    char* const out = heap_.data() + start;
    std::memcpy(out, data, ascii);
    char* o = out + ascii;
    for (std::size_t k = ascii; k < size;) {
        // The two lead bytes give exactly U+0080 to U+00FF: C3 A9 becomes (3 << 6) | 0x29 = 0xE9.
        // Anything else, a truncated sequence included, falls to the last branch.
        const unsigned char c = p[k];
        if (c < 0x80) {
            *o++ = char(c);
            ++k;
        } else if ((c == 0xC2 || c == 0xC3) && k + 1 < size && (p[k + 1] & 0xC0) == 0x80) {
            *o++ = char(((c & 0x1F) << 6) | (p[k + 1] & 0x3F));
            k += 2;
        } else {
            // Removes the partly written Latin-1 text before converting again from the start of
            // the input, so that the heap keeps no trace of the attempt.
            heap_.resize(start);
            const QString s = QString::fromUtf8(data, qsizetype(size));
            setUtf16(i, reinterpret_cast<const char16_t*>(s.utf16()), std::size_t(s.size()));
            return;
        }
    }
    const std::size_t units = std::size_t(o - out);
    heap_.resize(start + units);
    setSlot(i, Kind::Latin1, quint64(start) | (quint64(units) << 32));
}

void CompactRow::Builder::setValue(int i, const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::UnknownType:
        setSlot(i, Kind::Unassigned, 0);
        return;
    case QMetaType::Nullptr:
        setNull(i);
        return;
    case QMetaType::Int:
        setInt(i, *static_cast<const int*>(v.constData()));
        return;
    case QMetaType::LongLong:
        setLargeInt(i, *static_cast<const qlonglong*>(v.constData()));
        return;
    case QMetaType::Double:
        setDouble(i, *static_cast<const double*>(v.constData()));
        return;
    case QMetaType::Bool:
        setBool(i, *static_cast<const bool*>(v.constData()));
        return;
    case QMetaType::QDateTime: {
        const QDateTime& dt = *static_cast<const QDateTime*>(v.constData());
        // The slot has no place for a zone or an invalid state, so such date-times break out and
        // are kept whole as Other.
        if (dt.isValid() && dt.timeSpec() == Qt::LocalTime) {
            setDateTime(i, wallClock(dt.date(), dt.time()));
            return;
        }
        break;
    }
    case QMetaType::QString: {
        const QString& s = *static_cast<const QString*>(v.constData());
        // A null string needs its own tag, because an empty one is stored as Latin1 with length 0
        // and would read back as not null.
        if (s.isNull()) {
            setSlot(i, Kind::NullText, 0);
            return;
        }
        const char16_t* u = reinterpret_cast<const char16_t*>(s.utf16());
        const qsizetype n = s.size();
        qsizetype k = 0;
        while (k < n && u[k] < 0x100)
            ++k;
        if (k < n) {
            setUtf16(i, u, std::size_t(n));
            return;
        }
        const std::size_t start = heap_.size();
        heap_.resize(start + std::size_t(n));
        for (qsizetype c = 0; c < n; ++c)
            heap_[start + std::size_t(c)] = char(u[c]);
        setSlot(i, Kind::Latin1, quint64(start) | (quint64(n) << 32));
        return;
    }
    case QMetaType::QByteArray: {
        const QByteArray& b = *static_cast<const QByteArray*>(v.constData());
        // A Blob slot of length 0 reads back as empty but not null, so a null array goes to Other
        // to stay null.
        if (b.isNull())
            break;
        setBlob(i, b.constData(), std::size_t(b.size()));
        return;
    }
    default:
        break;
    }
    // setSlot would silently ignore a bad index, and the new QVariant would then have no owner, so
    // the index is checked before allocating.
    if (i < 0 || i >= columns_)
        return;
    setSlot(i, Kind::Other, quint64(std::uintptr_t(new QVariant(v))));
    hasOthers_ = true;
}

CompactRow CompactRow::Builder::finish() {
    const std::size_t n = std::size_t(columns_);
    const std::size_t bytes = heapOffset(n) + heap_.size();
    char* block = static_cast<char*>(std::malloc(bytes));
    // On failure hasOthers_ is still true, so the builder keeps its QVariants and deletes them at
    // the next start() or on destruction.
    if (!block)
        throw std::bad_alloc();
    const Header h{quint32(n), quint32(heap_.size())};
    std::memcpy(block, &h, sizeof h);
    std::memcpy(block + sizeof(Header), tags_.data(), n);
    std::memset(block + sizeof(Header) + n, 0, align8(n) - n);
    std::memcpy(block + slotsOffset(n), slots_.data(), 8 * n);
    std::memcpy(block + heapOffset(n), heap_.data(), heap_.size());
    // the row owns the Other values now
    hasOthers_ = false;
    tags_.clear();
    slots_.clear();
    heap_.clear();
    // With no columns, set calls made before the next start() store no value.
    columns_ = 0;
    return CompactRow(block);
}

} // namespace platform
