// One SOAP 1.1 document/literal call as text: the request envelope of an operation with its parameters
// in order, and the reading of the answer (the "<operation>Result" element, or a fault).
//
// Rules of use: the XML is written by QXmlStreamWriter and read by QXmlStreamReader only, so values are
// always escaped by the writer; nothing is glued into XML by hand. A parameter is a scalar text, a nil
// element, an array of items (ArrayOfString/ArrayOfAnyType) or an element with child elements (a
// remotable object). readAnswer() never throws: a body that is no SOAP envelope is a value.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

struct SoapValue {
    enum class Kind { Text, Nil, Array, Object };
    QString name; //!< element name
    Kind kind = Kind::Text;
    QString text;             //!< Text: the value
    QString itemName;         //!< Array: the item elements' name ("string", "anyType")
    QStringList items;        //!< Array: the items
    QString ns;               //!< element namespace (empty: the operation's)
    QList<SoapValue> members; //!< Object: the child elements, in order

    static SoapValue textValue(const QString& name, const QString& text) {
        return {name, Kind::Text, text, {}, {}, {}, {}};
    }
    static SoapValue nil(const QString& name) { return {name, Kind::Nil, {}, {}, {}, {}, {}}; }
    static SoapValue array(const QString& name, const QString& itemName, const QStringList& items) {
        return {name, Kind::Array, {}, itemName, items, {}, {}};
    }
    static SoapValue object(const QString& name, const QString& ns, QList<SoapValue> members) {
        return {name, Kind::Object, {}, {}, {}, ns, std::move(members)};
    }
};

struct SoapAnswer {
    enum class Outcome { Result, NoResult, Fault, Unreadable };
    Outcome outcome = Outcome::Unreadable;
    QString text;      //!< Result: the element's text; Fault: faultstring; Unreadable: why
    QString innerXml;  //!< Result: the element's children as XML (result classes)
    QString faultCode; //!< Fault: faultcode
};

class SoapMessage {
public:
    static constexpr const char* kEnvelopeNamespace = "http://schemas.xmlsoap.org/soap/envelope/";

    //! The request envelope of operation in namespace ns with the parameters in order.
    static QByteArray request(const QString& ns, const QString& operation,
                              const QList<SoapValue>& parameters);
    //! The SOAPAction of an operation: the namespace immediately followed by the operation's name.
    static QString action(const QString& ns, const QString& operation) { return ns + operation; }
    //! Reads an answer body: the element resultName inside the body's first element, or a fault.
    static SoapAnswer readAnswer(const QByteArray& body, const QString& resultName);

    //! A Double as it travels (shortest exact decimal text, "." as separator).
    static QString number(double value);
    //! An Integer as it travels.
    static QString number(int value) { return QString::number(value); }
    //! A Boolean as it travels ("true"/"false").
    static QString boolean(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }
    //! Reads a Boolean answer ("true" or "1").
    static bool toBoolean(const QString& text);
};
