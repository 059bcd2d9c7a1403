// An ini file of the suite (saved query files, Textos.ini, help.ini), the stand-in for the framework's
// ini-file class: sections, key order, comments and values are kept exactly as written.
//
// Rules of use: every call reads the file from disk and every write goes straight back to it (key by
// key), so two objects on one file see each other's writes. Section and
// key names match case-insensitively; a value is the text after the first '=', with the blanks around
// it trimmed and nothing else changed (commas, quotes and back-slashes stay). Writing an existing key
// replaces its value in place; a new key goes after the section's last key; a new section goes at the
// end of the file. The other lines, their order and the file's line endings stay as they were. A file
// or key that is missing reads as the default. The file is read as UTF-8 (Windows-1252 when it is not
// valid UTF-8) and written as UTF-8. Unlike QSettings nothing is sorted, split at commas or escaped.
#pragma once

#include "platform/sys/SysResult.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace platform {

class IniFile {
public:
    //! An ini file at a Linux path (use SuiteFolder::mapWindowsPath for "c:\Velmor\..." names).
    explicit IniFile(QString fileName);

    //! The file's path.
    const QString& fileName() const { return fileName_; }

    //! The value of section/ident, or def when the file, section or key is missing.
    QString ReadString(const QString& section, const QString& ident, const QString& def = {}) const;
    //! The value as an integer (decimal, or hexadecimal with "0x"/"$"), def when missing or not a number.
    int ReadInteger(const QString& section, const QString& ident, int def = 0) const;
    //! The value as a Boolean ("0" is false, any other number true), def when missing or not a number.
    bool ReadBool(const QString& section, const QString& ident, bool def = false) const;
    //! The idents of a section, in file order.
    QStringList ReadSection(const QString& section) const;
    //! The section names, in file order.
    QStringList ReadSections() const;
    //! The "ident=value" lines of a section, in file order.
    QStringList ReadSectionValues(const QString& section) const;
    //! The (ident, value) pairs of a section, in file order.
    QList<QPair<QString, QString>> readSectionPairs(const QString& section) const;
    //! True when the section exists.
    bool SectionExists(const QString& section) const;
    //! True when the key exists in the section.
    bool ValueExists(const QString& section, const QString& ident) const;

    //! Writes section/ident = value into the file (creating file and section when missing). Refuses a
    //! value holding a line break, an empty ident or one holding '=' (the file is left unchanged).
    SysResult WriteString(const QString& section, const QString& ident, const QString& value);
    //! Writes an integer in decimal.
    SysResult WriteInteger(const QString& section, const QString& ident, int value);
    //! Writes a Boolean as "1" or "0".
    SysResult WriteBool(const QString& section, const QString& ident, bool value);
    //! Removes a key (nothing happens when it is missing).
    SysResult DeleteKey(const QString& section, const QString& ident);
    //! Removes a section with all its lines (nothing happens when it is missing).
    SysResult EraseSection(const QString& section);

private:
    struct Line {
        QString raw;   //!< the line as written
        QString key;   //!< the ident for a key line, empty otherwise
        QString value; //!< the trimmed value for a key line
    };
    struct Section {
        QString name; //!< empty for the lines before the first section header
        bool hasHeader = false;
        QString header; //!< the header line as written
        QList<Line> lines;
    };
    struct Content {
        QList<Section> sections;
        QString lineEnd = QStringLiteral("\n");
        bool endsWithLineEnd = true;
    };

    Content load() const;
    SysResult save(const Content& content) const;
    static const Section* findSection(const Content& content, const QString& name);
    static Section* findSection(Content& content, const QString& name);
    static const Line* findKey(const Section& section, const QString& ident);

    QString fileName_;
};

} // namespace platform
