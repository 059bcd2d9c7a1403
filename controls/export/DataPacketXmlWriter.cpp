/*
 * Streams a dataset as XML in a single pass: the field descriptions first, then one element per
 * record. Both parts are driven by the same list of stored fields, so each attribute of a ROW has
 * its FIELD entry. writeFieldType() and valueText() switch on the same data type and must stay in
 * step, because a reader interprets the values by the declared type. writeFile() wraps write() in
 * a QSaveFile, so an exception on the way leaves the existing file alone.
 */
#include "controls/export/DataPacketXmlWriter.h"

#include "controls/Messages.h"
#include "platform/data/DataSet.h"
#include "platform/data/Exceptions.h"
#include "platform/data/Field.h"

#include <QSaveFile>
#include <QXmlStreamWriter>

#include <vector>

using platform::FieldType;

namespace controls {

namespace {

// Adds attributes to the element opened last, so it must run after writeStartElement and before
// any child or end element is written.
void writeFieldType(QXmlStreamWriter& xml, const platform::Field& field) {
    switch (field.DataType()) {
    case FieldType::SmallInt:
        xml.writeAttribute(QStringLiteral("fieldtype"), QStringLiteral("i2"));
        break;
    case FieldType::Integer:
        xml.writeAttribute(QStringLiteral("fieldtype"), QStringLiteral("i4"));
        break;
    case FieldType::LargeInt:
        xml.writeAttribute(QStringLiteral("fieldtype"), QStringLiteral("i8"));
        break;
    case FieldType::Float:
    case FieldType::Currency:
        xml.writeAttribute(QStringLiteral("fieldtype"), QStringLiteral("r8"));
        // The money mark follows the field's Currency() flag and not its data type, so a Float
        // field with the flag set gets it too.
        if (field.Currency())
            xml.writeAttribute(QStringLiteral("SUBTYPE"), QStringLiteral("Money"));
        break;
    case FieldType::WideString:
        xml.writeAttribute(QStringLiteral("fieldtype"), QStringLiteral("string.uni"));
        // The width is counted in bytes, two for each UTF-16 unit: a field of size 30 is declared
        // as 60.
        xml.writeAttribute(QStringLiteral("WIDTH"), QString::number(field.Size() * 2));
        break;
    case FieldType::Memo:
        xml.writeAttribute(QStringLiteral("fieldtype"), QStringLiteral("bin.hex"));
        xml.writeAttribute(QStringLiteral("SUBTYPE"), QStringLiteral("Text"));
        break;
    case FieldType::Blob:
        xml.writeAttribute(QStringLiteral("fieldtype"), QStringLiteral("bin.hex"));
        xml.writeAttribute(QStringLiteral("SUBTYPE"), QStringLiteral("Binary"));
        break;
    case FieldType::Date:
        xml.writeAttribute(QStringLiteral("fieldtype"), QStringLiteral("date"));
        break;
    case FieldType::DateTime:
        xml.writeAttribute(QStringLiteral("fieldtype"), QStringLiteral("dateTime"));
        break;
    case FieldType::Boolean:
        xml.writeAttribute(QStringLiteral("fieldtype"), QStringLiteral("boolean"));
        break;
    // Types without a case of their own are declared as plain strings, matching the default branch
    // of valueText().
    default:
        xml.writeAttribute(QStringLiteral("fieldtype"), QStringLiteral("string"));
        xml.writeAttribute(QStringLiteral("WIDTH"), QString::number(field.Size()));
        break;
    }
}

// Expects a field that isn't null: a null Boolean would otherwise come out as an ordinary TRUE or
// FALSE. The caller makes that check.
QString valueText(const platform::Field& field) {
    const QVariant value = field.Value();
    switch (field.DataType()) {
    case FieldType::Date:
        return value.toDateTime().date().toString(QStringLiteral("yyyyMMdd"));
    case FieldType::DateTime:
        // The quotes make T a literal, and the milliseconds follow the seconds with no separator:
        // 5 March 2024, 14:07:09.045 becomes 20240305T14:07:09045.
        return value.toDateTime().toString(QStringLiteral("yyyyMMdd'T'HH:mm:sszzz"));
    case FieldType::Boolean:
        return field.AsBoolean() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case FieldType::Float:
    case FieldType::Currency:
        // Seventeen significant digits are enough to read back the identical double; the price is
        // that 0.1 is written as 0.10000000000000001.
        return QString::number(field.AsFloat(), 'g', 17);
    case FieldType::Blob:
        return QString::fromLatin1(value.toByteArray().toBase64());
    default:
        return field.AsString();
    }
}

} // namespace

void DataPacketXmlWriter::write(platform::DataSet& dataSet, QIODevice& out) {
    std::vector<const platform::Field*> fields;
    for (const platform::Field* field : dataSet.Fields()) {
        if (field->FieldKind() == platform::FieldKind::Data)
            fields.push_back(field);
    }
    QXmlStreamWriter xml(&out);
    xml.writeStartDocument(QStringLiteral("1.0"), true);
    xml.writeStartElement(QStringLiteral("DATAPACKET"));
    xml.writeAttribute(QStringLiteral("Version"), QStringLiteral("2.0"));
    xml.writeStartElement(QStringLiteral("METADATA"));
    xml.writeStartElement(QStringLiteral("FIELDS"));
    for (const platform::Field* field : fields) {
        xml.writeStartElement(QStringLiteral("FIELD"));
        xml.writeAttribute(QStringLiteral("attrname"), field->FieldName());
        writeFieldType(xml, *field);
        if (field->Required())
            xml.writeAttribute(QStringLiteral("required"), QStringLiteral("true"));
        xml.writeEndElement();
    }
    xml.writeEndElement(); // FIELDS
    xml.writeEmptyElement(QStringLiteral("PARAMS"));
    xml.writeEndElement(); // METADATA

    // Controls are disabled before the cursor moves, so bound controls don't follow it through
    // every record.
    dataSet.DisableControls();
    const platform::TBookmark mark = dataSet.GetBookmark();
    struct Restore {
        platform::DataSet& ds;
        platform::TBookmark mark;
        // Runs on an exception as well as on a normal return. The cursor goes back before the
        // controls are enabled, and the bookmark is tested first because it may no longer be
        // valid.
        ~Restore() {
            if (ds.BookmarkValid(mark))
                ds.GotoBookmark(mark);
            ds.EnableControls();
        }
    } restore{dataSet, mark};

    xml.writeStartElement(QStringLiteral("ROWDATA"));
    // Starts from the first record wherever the cursor stood; an empty dataset gives an empty
    // ROWDATA element.
    dataSet.First();
    while (!dataSet.Eof()) {
        xml.writeStartElement(QStringLiteral("ROW"));
        for (const platform::Field* field : fields) {
            // Leaving the attribute out keeps null distinct from an empty string, which is written
            // as an empty attribute.
            if (!field->IsNull())
                xml.writeAttribute(field->FieldName(), valueText(*field));
        }
        xml.writeEndElement();
        dataSet.Next();
    }
    xml.writeEndElement(); // ROWDATA
    xml.writeEndElement(); // DATAPACKET
    xml.writeEndDocument();
    // The stream writer remembers a failed device write, so one test at the end covers the whole
    // document. Throwing here also keeps writeFile() from reaching its commit.
    if (xml.hasError())
        throw platform::Exception(out.errorString());
}

void DataPacketXmlWriter::writeFile(platform::DataSet& dataSet, const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw platform::Exception(msg::exportArchivoNoEscrito(path, file.errorString()));
    write(dataSet, file);
    if (!file.commit())
        throw platform::Exception(msg::exportArchivoNoEscrito(path, file.errorString()));
}

} // namespace controls
