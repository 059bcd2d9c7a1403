#include "platform/remote/ValueCodec.h"

#include "platform/data/FieldType.h"
#include "platform/remote/WireInteger.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cmath>

namespace platform {

using nlohmann::json;

namespace {

json text(const QString& s) {
    return json(s.toStdString());
}
QString qtext(const json& j) {
    return QString::fromStdString(j.get_ref<const std::string&>());
}

ValueCodec::Decoded fail(const QString& why) {
    return {false, {}, why};
}
ValueCodec::Decoded okValue(QVariant v) {
    return {true, std::move(v), {}};
}

json encodeDouble(double v) {
    if (std::isnan(v))
        return json{{"d", "nan"}};
    if (std::isinf(v))
        return json{{"d", v > 0 ? "inf" : "-inf"}};
    return json{{"d", v}};
}

} // namespace

QString ValueCodec::dateTimeText(const QDateTime& value) {
    return value.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

QDateTime ValueCodec::parseDateTime(const QString& text) {
    QDateTime dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    if (!dt.isValid())
        dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    if (!dt.isValid())
        dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return dt;
}

json ValueCodec::encode(const QVariant& value) {
    if (isUnassigned(value))
        return json{{"u", 0}};
    if (isNullValue(value))
        return json(nullptr);
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return json(value.toBool());
    case QMetaType::QString:
        return text(value.toString());
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::SChar:
        return json{{"i", value.toLongLong()}};
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UChar:
        return json{{"i", static_cast<qint64>(value.toULongLong())}};
    case QMetaType::Double:
    case QMetaType::Float:
        return encodeDouble(value.toDouble());
    case QMetaType::QDateTime:
        return json{{"t", dateTimeText(value.toDateTime()).toStdString()}};
    case QMetaType::QDate:
        return json{{"dd", value.toDate().toString(Qt::ISODate).toStdString()}};
    case QMetaType::QTime:
        return json{{"tt", value.toTime().toString(QStringLiteral("HH:mm:ss.zzz")).toStdString()}};
    case QMetaType::QByteArray:
        return json{{"b", value.toByteArray().toBase64().toStdString()}};
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        return json{{"a", encodeList(value.toList())}};
    default:
        break;
    }
    if (value.canConvert<QVariantList>() && value.metaType().id() != QMetaType::QString)
        return json{{"a", encodeList(value.toList())}};
    return text(value.toString());
}

json ValueCodec::encodeList(const QVariantList& values) {
    json out = json::array();
    for (const QVariant& v : values)
        out.push_back(encode(v));
    return out;
}

ValueCodec::Decoded ValueCodec::decode(const json& j) {
    if (j.is_null())
        return okValue(nullValue());
    if (j.is_boolean())
        return okValue(j.get<bool>());
    if (j.is_string())
        return okValue(qtext(j));
    if (!j.is_object() || j.size() != 1)
        return fail(QStringLiteral("valor sin etiqueta"));
    const auto it = j.begin();
    const std::string& tag = it.key();
    const json& v = it.value();
    if (tag == "u")
        return okValue(unassigned());
    if (tag == "i") {
        const auto read = WireInteger::read<qint64>(v);
        if (!read)
            return fail(QStringLiteral("entero inválido"));
        const qint64 n = *read;
        if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
            return okValue(static_cast<int>(n));
        return okValue(static_cast<qlonglong>(n));
    }
    if (tag == "d") {
        if (v.is_number())
            return okValue(v.get<double>());
        if (v.is_string()) {
            const std::string& s = v.get_ref<const std::string&>();
            if (s == "nan")
                return okValue(std::nan(""));
            if (s == "inf")
                return okValue(std::numeric_limits<double>::infinity());
            if (s == "-inf")
                return okValue(-std::numeric_limits<double>::infinity());
        }
        return fail(QStringLiteral("número inválido"));
    }
    if (tag == "t" || tag == "dd" || tag == "tt" || tag == "b") {
        if (!v.is_string())
            return fail(QStringLiteral("texto esperado en la etiqueta ") + QString::fromStdString(tag));
        const QString s = qtext(v);
        if (tag == "t") {
            const QDateTime dt = parseDateTime(s);
            return dt.isValid() ? okValue(dt) : fail(QStringLiteral("fecha y hora inválida"));
        }
        if (tag == "dd") {
            const QDate d = QDate::fromString(s, Qt::ISODate);
            return d.isValid() ? okValue(d) : fail(QStringLiteral("fecha inválida"));
        }
        if (tag == "tt") {
            QTime t = QTime::fromString(s, QStringLiteral("HH:mm:ss.zzz"));
            if (!t.isValid())
                t = QTime::fromString(s, QStringLiteral("HH:mm:ss"));
            return t.isValid() ? okValue(t) : fail(QStringLiteral("hora inválida"));
        }
        const auto decoded = QByteArray::fromBase64Encoding(s.toLatin1());
        return decoded ? okValue(*decoded) : fail(QStringLiteral("base64 inválido"));
    }
    if (tag == "a")
        return decodeList(v);
    return fail(QStringLiteral("etiqueta desconocida: ") + QString::fromStdString(tag));
}

ValueCodec::Decoded ValueCodec::decodeList(const json& j) {
    if (!j.is_array())
        return fail(QStringLiteral("lista esperada"));
    QVariantList out;
    out.reserve(static_cast<qsizetype>(j.size()));
    for (const json& item : j) {
        Decoded d = decode(item);
        if (!d.ok)
            return d;
        out.push_back(std::move(d.value));
    }
    return okValue(out);
}

} // namespace platform
