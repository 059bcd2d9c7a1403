// The tab-separated text and the XML data packet, compared byte for byte.
#include "controls/export/DataPacketXmlWriter.h"
#include "controls/export/DataSetTextExport.h"
#include "tests/controls/export/ExportFixture.h"

#include <QBuffer>

#include <gtest/gtest.h>

using namespace export_test;

namespace {

// Latin-1 and Windows-1252 agree on the accented letters used here. They differ only in the bytes
// 0x80 to 0x9F, which the code page test below covers.
QByteArray latin1(const QString& s) {
    return s.toLatin1();
}

TEST(TextExport, WritesOneCrLfLineperRecordWithTabsInWindows1252) {
    platform::ClientDataSet ds;
    fillFixture(ds);
    // Puts the cursor on the second record, so that the RecNo check can tell a restored position
    // from one left at the first or last record.
    ds.Next(); // the cursor goes back here afterwards
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("salida.txt"));
    // Existing content must be replaced; if the export appended, the old text would show up in the
    // comparison.
    writeAll(path, "old text");
    controls::DataSetTextExport::writeFile(ds, /*auditor=*/false, path);

    // Line breaks inside a value are written as they are, so the first record covers two lines of
    // the file. The second has six tabs for its seven columns, one before the name and four after
    // the long text, so empty values keep their columns.
    const QByteArray expected =
        latin1(QStringLiteral(
            "1020304050\tJosé \"Pepe\" Núñez\tlínea 1\r\nlínea 2\t1234567.891\t3\t15/03/2026\t7\r\n")) +
        latin1(QStringLiteral("\tO'Brien & <Cía>\t") + longText() + QStringLiteral("\t\t\t\t\r\n")) +
        latin1(QStringLiteral("42\t  Ñandú  \t\t-0.5\t0\t31/12/1999\t9\r\n"));
    EXPECT_EQ(readAll(path), expected)
        << "no header, no quoting, an empty first value still takes its place, no audit or calculated column";
    EXPECT_EQ(ds.RecNo(), 2);

    // The same path is written again, now with the two audit columns between the date and the last
    // value.
    controls::DataSetTextExport::writeFile(ds, /*auditor=*/true, path);
    EXPECT_TRUE(readAll(path).startsWith(latin1(
        QStringLiteral("1020304050\tJosé \"Pepe\" Núñez\tlínea 1\r\nlínea 2\t1234567.891\t3\t15/03/2026\t"
                       "16/03/2026 08:30:15\tadmin\t7\r\n"))))
        << "an auditor gets the audit columns";
}

TEST(TextExport, AnEmptyDatasetWritesAnEmptyFileAndTheCodePageHasItsOwnEuro) {
    platform::ClientDataSet ds;
    platform::DataPacket packet;
    packet.fields = {export_test::fieldDef(QStringLiteral("nom"), platform::FieldType::String, 10)};
    // The dataset has a field but no rows, so an empty result also shows that no column heading is
    // written.
    ds.setData(packet);
    QBuffer empty;
    empty.open(QIODevice::WriteOnly);
    controls::DataSetTextExport::write(ds, false, empty);
    EXPECT_TRUE(empty.data().isEmpty());

    QByteArray out;
    controls::DataSetTextExport::appendWindows1252(QStringLiteral("€ ñ ✓ “x”"), out);
    // The euro sign is 0x80 and the curly quotes are 0x93 and 0x94, which plain Latin-1 does not
    // have; the check mark has no code and becomes a question mark. In the literal, a hex escape
    // runs on while hex digits follow, so a letter from a to f right after one would become part
    // of it.
    EXPECT_EQ(out, QByteArray("\x80 \xf1 ? \x93x\x94"));
}

TEST(XmlExport, WritesTheDataPacketWithEveryStoredFieldEscapedByTheWriter) {
    platform::ClientDataSet ds;
    ds.setName(QStringLiteral("QryNmIncap"));
    platform::DataPacket packet;
    // The size and the required flag are set because both reach the output, as the WIDTH and
    // required attributes.
    const auto def = [](const char* name, platform::FieldType type, int size = 0, bool required = false) {
        platform::FieldDef d;
        d.name = QString::fromLatin1(name);
        d.type = type;
        d.size = size;
        d.required = required;
        return d;
    };
    packet.fields = {def("cod_empr", platform::FieldType::SmallInt, 0, true),
                     def("nom", platform::FieldType::String, 20),
                     def("val", platform::FieldType::Float),
                     def("fec", platform::FieldType::Date),
                     def("act_hora", platform::FieldType::DateTime),
                     def("obs", platform::FieldType::Memo)};
    // The values aim at the formatting rules: a date loses its time part, and 120 milliseconds
    // follow the seconds without a separator, giving 08:30:15120. The second row is Null except
    // for its key, so its ROW element carries one attribute.
    packet.rows = {{1, QStringLiteral("a \"b\" <c> & 'd'"), 12.5, QDateTime(QDate(2026, 3, 15), QTime(0, 0)),
                    QDateTime(QDate(2026, 3, 16), QTime(8, 30, 15, 120)),
                    QStringLiteral("línea 1\r\nlínea 2")},
                   {2, platform::nullValue(), platform::nullValue(), platform::nullValue(),
                    platform::nullValue(), platform::nullValue()}};
    ds.setData(std::move(packet));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("salida.xml"));
    controls::DataPacketXmlWriter::writeFile(ds, path);

    // The apostrophes stay plain because the attributes are in double quotes. The line break must
    // appear as &#13;&#10;, since an XML parser turns raw breaks inside an attribute into blanks.
    const QByteArray expected =
        QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
            "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
            "<FIELD attrname=\"cod_empr\" fieldtype=\"i2\" required=\"true\"/>"
            "<FIELD attrname=\"nom\" fieldtype=\"string\" WIDTH=\"20\"/>"
            "<FIELD attrname=\"val\" fieldtype=\"r8\"/>"
            "<FIELD attrname=\"fec\" fieldtype=\"date\"/>"
            "<FIELD attrname=\"act_hora\" fieldtype=\"dateTime\"/>"
            "<FIELD attrname=\"obs\" fieldtype=\"bin.hex\" SUBTYPE=\"Text\"/>"
            "</FIELDS><PARAMS/></METADATA><ROWDATA>"
            "<ROW cod_empr=\"1\" nom=\"a &quot;b&quot; &lt;c&gt; &amp; 'd'\" val=\"12.5\" fec=\"20260315\" "
            "act_hora=\"20260316T08:30:15120\" obs=\"línea 1&#13;&#10;línea 2\"/>"
            "<ROW cod_empr=\"2\"/>"
            "</ROWDATA></DATAPACKET>\n")
            .toUtf8();
    EXPECT_EQ(readAll(path), expected) << "audit columns included, Null values absent";
}

} // namespace
