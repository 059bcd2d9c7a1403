/*
 * Turns the service's answer record into SOAP elements and back. An unassigned property is left
 * out on writing, and an element absent from the XML stays unassigned on reading.
 */
#include "windows/workflow/DocumentServiceTypes.h"

#include <QXmlStreamReader>

QList<SoapValue> T_SALIDA2::members(const QString& ns) const {
    QList<SoapValue> out;
    if (FCODIGO_SALIDA.assigned()) {
        out.append(
            SoapValue::textValue(QStringLiteral("CODIGO_SALIDA"), QString::number(FCODIGO_SALIDA.value())));
        out.last().ns = ns;
    }
    if (FDESCRIPCION_SALIDA.assigned()) {
        out.append(SoapValue::textValue(QStringLiteral("DESCRIPCION_SALIDA"), FDESCRIPCION_SALIDA.value()));
        out.last().ns = ns;
    }
    return out;
}

T_SALIDA2 T_SALIDA2::fromXml(const QString& innerXml) {
    T_SALIDA2 out;
    // Inner XML may hold several sibling elements, but the reader needs a single root, hence the
    // wrapping r element.
    QXmlStreamReader r(QStringLiteral("<r>") + innerXml + QStringLiteral("</r>"));
    if (!r.readNextStartElement())
        return out;
    while (r.readNextStartElement()) {
        const QString name = r.name().toString();
        const QString value = r.readElementText(QXmlStreamReader::IncludeChildElements);
        // An element that is present counts as assigned, so text that is not a number gives an
        // assigned 0.
        if (name == QLatin1String("CODIGO_SALIDA"))
            out.setCODIGO_SALIDA(value.toInt());
        else if (name == QLatin1String("DESCRIPCION_SALIDA"))
            out.setDESCRIPCION_SALIDA(value);
    }
    return out;
}
