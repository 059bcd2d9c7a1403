// A small dataset of the incapacity table's kinds of values for the export tests: quotes, accents,
// line breaks, a very long text, Null, dates with and without a time, decimals, audit columns, a
// hidden field and a calculated one.
#pragma once

#include "platform/data/ClientDataSet.h"
#include "platform/data/Field.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace export_test {

//! A packet column.
inline platform::FieldDef fieldDef(const QString& name, platform::FieldType type, int size = 0) {
    // Members not set here keep the defaults of FieldDef; size stays 0 for types that have no
    // length.
    platform::FieldDef d;
    d.name = name;
    d.type = type;
    d.size = size;
    return d;
}

inline const QString& longText() {
    // Built once and shared by reference. Five letters replace five, so the length stays 40,000
    // and the start is recognisable when a test compares a cut text.
    static const QString text = QString(40000, u'x').replace(0, 5, QStringLiteral("Largo"));
    return text;
}

inline void fillFixture(platform::ClientDataSet& ds) {
    using platform::FieldKind;
    using platform::FieldType;
    // The exports take their table and sheet names from this name, so the tests expect it
    // literally.
    ds.setName(QStringLiteral("QryNmIncap"));
    ds.addField(QStringLiteral("cod_empl"), FieldType::Float)
        .setDisplayLabel(QStringLiteral("Número de Identificación"));
    ds.addField(QStringLiteral("nom_empl"), FieldType::String, 40).setDisplayLabel(QStringLiteral("Nombre"));
    ds.addField(QStringLiteral("obs_inca"), FieldType::Memo).setDisplayLabel(QStringLiteral("Observaciones"));
    ds.addField(QStringLiteral("val_inca"), FieldType::Float).setDisplayLabel(QStringLiteral("Valor"));
    ds.addField(QStringLiteral("num_dias"), FieldType::Integer).setDisplayLabel(QStringLiteral("Días"));
    ds.addField(QStringLiteral("fec_desd"), FieldType::Date).setDisplayLabel(QStringLiteral("Fecha Desde"));
    // No label is set from here on, so a header for these fields falls back to the field name.
    ds.addField(QStringLiteral("act_hora"), FieldType::DateTime);
    ds.addField(QStringLiteral("act_usua"), FieldType::String, 8);
    ds.addField(QStringLiteral("cas_cont"), FieldType::Integer).setVisible(false);
    // Calculated, so it has no column in the packet below: the dataset has ten fields and the
    // packet nine.
    ds.addField(QStringLiteral("DtfDoble"), FieldType::Float, 0, FieldKind::Calculated);
    // Doubles the days of the current record, so 3 gives 6. A test may put its own handler in
    // place of this one.
    ds.OnCalcFields = [](platform::DataSet& d) {
        d.FieldByName(QStringLiteral("DtfDoble"))
            .setAsFloat(d.FieldByName(QStringLiteral("num_dias")).AsFloat() * 2);
    };

    platform::DataPacket packet;
    const auto def = [](const char* name, FieldType type, int size = 0) {
        platform::FieldDef d;
        d.name = QString::fromLatin1(name);
        d.type = type;
        d.size = size;
        return d;
    };
    // The order of these columns is the order of the values in each row below, and the names match
    // the fields added above. Change the three lists together.
    packet.fields = {def("cod_empl", FieldType::Float),    def("nom_empl", FieldType::String, 40),
                     def("obs_inca", FieldType::Memo),     def("val_inca", FieldType::Float),
                     def("num_dias", FieldType::Integer),  def("fec_desd", FieldType::Date),
                     def("act_hora", FieldType::DateTime), def("act_usua", FieldType::String, 8),
                     def("cas_cont", FieldType::Integer)};
    // Null and empty differ here: the second record is Null in all but two columns, while the
    // third has an empty but present obs_inca.
    const QVariant null = platform::nullValue();
    packet.rows = {
        {1020304050.0, QStringLiteral("José \"Pepe\" Núñez"), QStringLiteral("línea 1\r\nlínea 2"),
         1234567.891, 3, QDateTime(QDate(2026, 3, 15), QTime(0, 0)),
         QDateTime(QDate(2026, 3, 16), QTime(8, 30, 15)), QStringLiteral("admin"), 7},
        {null, QStringLiteral("O'Brien & <Cía>"), longText(), null, null, null, null, null, null},
        {42.0, QStringLiteral("  Ñandú  "), QStringLiteral(""), -0.5, 0,
         QDateTime(QDate(1999, 12, 31), QTime(0, 0)), QDateTime(QDate(2000, 1, 1), QTime(23, 59, 59)),
         QStringLiteral("auditor"), 9},
    };
    // The packet is moved away and must not be used after this. The fields are already defined
    // when the data arrives.
    ds.setData(std::move(packet));
}

//! Runs /usr/bin/python3 with a script and arguments; the standard output (empty on failure).
inline QByteArray runPython(const QString& script, const QStringList& arguments) {
    QProcess python;
    // With -c, Python places the extra arguments from sys.argv[1] on, which is where a script
    // finds the file path.
    python.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), script} + arguments);
    // A program that does not start, one that takes over 60 seconds and one that exits with an
    // error all give an empty result.
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        return {};
    return python.readAllStandardOutput();
}

inline QByteArray readAll(const QString& path) {
    // A file that cannot be opened reads the same as an empty one, so callers compare with known,
    // non-empty content.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeAll(const QString& path, const QByteArray& bytes) {
    // Opening for writing drops any earlier content, and the file is flushed and closed when f
    // goes out of scope, before the export under test looks at it.
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

} // namespace export_test
