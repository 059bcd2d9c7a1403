// DataSetTextExport: the records of a dataset as tab-separated text lines, one line per record.
//
// Rules of use: values are the fields' texts in field order, one tab between consecutive values (also
// around empty ones), no header, no quoting: a value holding a tab or a line break is written as it is.
// Every line ends with CR LF; the text is encoded in the Windows-1252 code page the suite's programs
// read ('?' for a character it lacks). Calculated and lookup fields are never written; for a user who
// is not an auditor the audit columns (act_usua, act_hora, act_esta, in any letter case) are left out.
// The cursor goes back to the record it stood on.
#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

class QIODevice;

namespace platform {
class DataSet;
class Field;
} // namespace platform

namespace controls {

class DataSetTextExport {
public:
    DataSetTextExport() = delete;

    //! The fields written, in field order.
    static std::vector<const platform::Field*> exportableFields(const platform::DataSet& dataSet,
                                                                bool auditor);
    //! Writes every record to out (see the rules above); raises platform::Exception on a write failure.
    static void write(platform::DataSet& dataSet, bool auditor, QIODevice& out);
    //! Writes the file at path: a new file replaces the old one only once completely written.
    static void writeFile(platform::DataSet& dataSet, bool auditor, const QString& path);
    //! Appends text to out in Windows-1252.
    static void appendWindows1252(const QString& text, QByteArray& out);
};

} // namespace controls
