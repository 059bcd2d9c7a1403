/*
 * Turns a call into envelope bytes and an answer body into a SoapAnswer, without state between
 * calls. For a request, parameters are written in list order through a recursive writer that
 * passes the operation's namespace down to children. For an answer, a forward-only reader tracks
 * its depth through Envelope, Body and the first body element, and stops at the first fault or
 * matching result. SoapAnswer starts as Unreadable, so a path that leaves early with a reason
 * needs to set only the text.
 */
#include "windows/workflow/SoapMessage.h"

#include <QLocale>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>

namespace {

const QString kXsi = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
const QString kXsd = QStringLiteral("http://www.w3.org/2001/XMLSchema");

// Writes one element and, for an Object, recurses into its members. The namespace resolved here
// goes to items and members, so a child without its own inherits the nearest one set above it.
void writeValue(QXmlStreamWriter& w, const QString& parentNs, const SoapValue& v) {
    const QString ns = v.ns.isEmpty() ? parentNs : v.ns;
    w.writeStartElement(ns, v.name);
    switch (v.kind) {
    case SoapValue::Kind::Text:
        w.writeCharacters(v.text);
        break;
    case SoapValue::Kind::Nil:
        w.writeAttribute(kXsi, QStringLiteral("nil"), QStringLiteral("true"));
        break;
    case SoapValue::Kind::Array:
        for (const QString& item : v.items) {
            w.writeStartElement(ns, v.itemName);
            // The prefix inside the value "xsd:string" is plain text to the writer, which cannot
            // declare it from there. It resolves because request() declares xsd on the envelope.
            if (v.itemName == QLatin1String("anyType"))
                w.writeAttribute(kXsi, QStringLiteral("type"), QStringLiteral("xsd:string"));
            w.writeCharacters(item);
            w.writeEndElement();
        }
        break;
    case SoapValue::Kind::Object:
        for (const SoapValue& m : v.members)
            writeValue(w, ns, m);
        break;
    }
    w.writeEndElement();
}

// Copies the current element's children (the reader stands on its start) as XML text.
QString innerXml(QXmlStreamReader& r, QString& plainText) {
    // Collects two views of the element: markup for table results and direct text for scalar ones.
    // For <R>ab<x>c</x></R> the returned XML is ab<x>c</x> and plainText is "ab".
    QString out;
    QXmlStreamWriter w(&out);
    int depth = 0;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            ++depth;
            w.writeStartElement(r.namespaceUri().toString(), r.name().toString());
            for (const QXmlStreamAttribute& a : r.attributes())
                w.writeAttribute(a);
        } else if (r.isEndElement()) {
            // An end tag at depth 0 belongs to the result element itself, so it ends the copy and
            // is not written out.
            if (depth == 0)
                break;
            --depth;
            w.writeEndElement();
        } else if (r.isCharacters()) {
            w.writeCharacters(r.text().toString());
            if (depth == 0)
                plainText += r.text();
        }
    }
    return out;
}

} // namespace

QByteArray SoapMessage::request(const QString& ns, const QString& operation,
                                const QList<SoapValue>& parameters) {
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(false);
    w.writeStartDocument();
    w.writeNamespace(QString::fromLatin1(kEnvelopeNamespace), QStringLiteral("soap"));
    w.writeNamespace(kXsi, QStringLiteral("xsi"));
    w.writeNamespace(kXsd, QStringLiteral("xsd"));
    w.writeStartElement(QString::fromLatin1(kEnvelopeNamespace), QStringLiteral("Envelope"));
    w.writeStartElement(QString::fromLatin1(kEnvelopeNamespace), QStringLiteral("Body"));
    // Declared before the operation element is written, so that the operation and the parameters
    // in ns carry no prefix.
    w.writeDefaultNamespace(ns);
    w.writeStartElement(ns, operation);
    for (const SoapValue& p : parameters)
        writeValue(w, ns, p);
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

SoapAnswer SoapMessage::readAnswer(const QByteArray& body, const QString& resultName) {
    SoapAnswer answer;
    QXmlStreamReader r(body);
    const QString env = QString::fromLatin1(kEnvelopeNamespace);
    // Envelope > Body > (Fault | <op>Response > <op>Result)
    int level = 0; // 0 outside, 1 in Envelope, 2 in Body, 3 in the response element
    bool sawBody = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isEndElement()) {
            // Skipped elements consume their own end tags, so an end tag seen here closes one of
            // the tracked levels.
            if (level == 3)
                break; // the response element ended without its result
            --level;
            continue;
        }
        if (!r.isStartElement())
            continue;
        if (level == 0) {
            if (r.namespaceUri() != env || r.name() != QLatin1String("Envelope")) {
                answer.text = QStringLiteral("no es un sobre SOAP");
                return answer;
            }
            level = 1;
        } else if (level == 1) {
            if (r.namespaceUri() == env && r.name() == QLatin1String("Body")) {
                level = 2;
                sawBody = true;
            } else {
                r.skipCurrentElement(); // a header
            }
        } else if (level == 2) {
            if (r.namespaceUri() == env && r.name() == QLatin1String("Fault")) {
                answer.outcome = SoapAnswer::Outcome::Fault;
                // Reads up to the end of Fault; children other than the string and the code, such
                // as detail, are passed over.
                while (r.readNextStartElement()) {
                    if (r.name() == QLatin1String("faultstring"))
                        answer.text = r.readElementText(QXmlStreamReader::IncludeChildElements);
                    else if (r.name() == QLatin1String("faultcode"))
                        answer.faultCode = r.readElementText(QXmlStreamReader::IncludeChildElements);
                    else
                        r.skipCurrentElement();
                }
                return answer;
            }
            level = 3;
        } else if (level == 3) {
            // Matched by local name alone; neither the namespace nor the name of the enclosing
            // response element is checked.
            if (r.name() == resultName) {
                // An explicit nil counts as NoResult, which keeps it apart from an empty element,
                // a Result with empty text.
                if (r.attributes().value(kXsi, QStringLiteral("nil")) == QLatin1String("true")) {
                    r.skipCurrentElement();
                    answer.outcome = SoapAnswer::Outcome::NoResult;
                    return answer;
                }
                QString plain;
                answer.innerXml = innerXml(r, plain);
                // A body cut off inside the result also ends the copy loop, so the partial text is
                // dropped and the reader's error is reported below.
                if (r.hasError())
                    break;
                answer.outcome = SoapAnswer::Outcome::Result;
                answer.text = plain;
                return answer;
            }
            r.skipCurrentElement();
        }
    }
    if (r.hasError()) {
        answer.outcome = SoapAnswer::Outcome::Unreadable;
        answer.text = r.errorString();
        return answer;
    }
    // An envelope without Body stays Unreadable, while an empty Body or a response without the
    // result is NoResult.
    if (!sawBody) {
        answer.text = QStringLiteral("sin cuerpo SOAP");
        return answer;
    }
    answer.outcome = SoapAnswer::Outcome::NoResult;
    return answer;
}

// The bound 1e15 keeps whole values exactly representable in both types. 100000000.0 becomes
// "100000000", where the 'g' format would give "1e+08"; 12.5 takes the second path and stays
// "12.5".
QString SoapMessage::number(double value) {
    // employee codes are whole numbers: write them without exponent or decimals
    if (value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// The comparison is case-sensitive after trimming, so "True", an empty text and anything unknown
// read as false.
bool SoapMessage::toBoolean(const QString& text) {
    const QString t = text.trimmed();
    return t == QLatin1String("true") || t == QLatin1String("1");
}
