/*
 * Writes a dataset as lines of text, converting each value to one-byte characters and collecting
 * the lines in a buffer that goes to the device in large blocks. exportableFields() fixes the
 * columns once before the loop, so every line has the same number of tabs. write() hides the
 * cursor's movement from the controls and restores the position afterwards, and writeFile() adds
 * replacement of the target only on success.
 */
#include "controls/export/DataSetTextExport.h"

#include "controls/Messages.h"
#include "platform/data/DataSet.h"
#include "platform/data/Exceptions.h"
#include "platform/data/Field.h"

#include <QIODevice>
#include <QSaveFile>

namespace controls {

namespace {

// Windows-1252 bytes 0x80..0x9F by their Unicode characters (0 where the code page has none).
constexpr char16_t kHighBlock[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                     0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// ASCII and 0xA0 to 0xFF have the same number in both encodings and pass straight through. Others
// are searched in the table, where the index gives the byte: the euro sign U+20AC is at index 0
// and becomes 0x80, while U+0178 at index 31 becomes 0x9F.
char encode1252(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    for (int i = 0; i < 32; ++i) {
        if (kHighBlock[i] != 0 && kHighBlock[i] == c)
            return char(0x80 + i);
    }
    return '?';
}

// Flushed to the device in pieces of this size: one write per block, not per value.
constexpr qsizetype kFlushBytes = 1 << 16;

void flush(QByteArray& buffer, QIODevice& out) {
    if (buffer.isEmpty())
        return;
    // A short write counts as a failure too, since the remaining bytes would otherwise be lost
    // when the buffer is cleared.
    if (out.write(buffer) != buffer.size())
        throw platform::Exception(out.errorString());
    buffer.clear();
}

} // namespace

void DataSetTextExport::appendWindows1252(const QString& text, QByteArray& out) {
    const qsizetype start = out.size();
    // One byte is produced per UTF-16 unit, so the final size is known beforehand. A character
    // stored as a surrogate pair therefore becomes two question marks.
    out.resize(start + text.size());
    char* p = out.data() + start;
    for (const QChar c : text)
        *p++ = encode1252(c.unicode());
}

std::vector<const platform::Field*> DataSetTextExport::exportableFields(const platform::DataSet& dataSet,
                                                                        bool auditor) {
    std::vector<const platform::Field*> fields;
    for (const platform::Field* field : dataSet.Fields()) {
        if (field->FieldKind() != platform::FieldKind::Data)
            continue;
        // Upper-casing the name makes the comparison below independent of letter case.
        const QString name = field->FieldName().toUpper();
        if (!auditor && (name == QLatin1String("ACT_USUA") || name == QLatin1String("ACT_HORA") ||
                         name == QLatin1String("ACT_ESTA")))
            continue;
        fields.push_back(field);
    }
    return fields;
}

void DataSetTextExport::write(platform::DataSet& dataSet, bool auditor, QIODevice& out) {
    const std::vector<const platform::Field*> fields = exportableFields(dataSet, auditor);
    dataSet.DisableControls();
    const platform::TBookmark mark = dataSet.GetBookmark();
    struct Restore {
        platform::DataSet& ds;
        platform::TBookmark mark;
        // Also runs when flush() throws, so a failed export doesn't leave the controls disabled.
        ~Restore() {
            if (ds.BookmarkValid(mark))
                ds.GotoBookmark(mark);
            ds.EnableControls();
        }
    } restore{dataSet, mark};

    QByteArray buffer;
    // The extra 4096 bytes give room for the line that crosses the flush limit; a longer line only
    // makes the buffer grow.
    buffer.reserve(kFlushBytes + 4096);
    dataSet.First();
    while (!dataSet.Eof()) {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (i > 0)
                buffer.append('\t');
            appendWindows1252(fields[i]->Text(), buffer);
        }
        buffer.append("\r\n", 2);
        // Tested after a complete line, so a block can exceed the limit but doesn't split a line.
        if (buffer.size() >= kFlushBytes)
            flush(buffer, out);
        dataSet.Next();
    }
    // Writes the lines left below the limit; with no records the buffer is empty and nothing is
    // written.
    flush(buffer, out);
}

void DataSetTextExport::writeFile(platform::DataSet& dataSet, bool auditor, const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw platform::Exception(msg::exportArchivoNoEscrito(path, file.errorString()));
    write(dataSet, auditor, file);
    if (!file.commit())
        throw platform::Exception(msg::exportArchivoNoEscrito(path, file.errorString()));
}

} // namespace controls
