// ExportFileTarget: a new file written beside the one it replaces, put in its place only when complete.
//
// Rules of use: construct with the final path; write the whole file at tempPath() (a fresh, empty file in
// the same folder, so the rename cannot cross file systems); call commit() once it is complete, which
// renames it over the final path in one step. Without commit() (an error, a cancel) the destructor
// removes the temporary file and the old file stays exactly as it was. Raises platform::Exception with
// the Spanish text when the folder cannot take a file.
#pragma once

#include <QString>

namespace controls {

class ExportFileTarget {
public:
    //! Reserves a temporary file next to finalPath.
    explicit ExportFileTarget(const QString& finalPath);
    ExportFileTarget(const ExportFileTarget&) = delete;
    ExportFileTarget& operator=(const ExportFileTarget&) = delete;
    //! Removes the temporary file unless committed.
    ~ExportFileTarget();

    //! Where the new file is written.
    const QString& tempPath() const { return tempPath_; }
    //! The file the export produces.
    const QString& finalPath() const { return finalPath_; }
    //! Replaces the final file by the written one (atomic rename); raises when the rename fails.
    void commit();

private:
    QString finalPath_;
    QString tempPath_;
    bool committed_ = false;
};

} // namespace controls
