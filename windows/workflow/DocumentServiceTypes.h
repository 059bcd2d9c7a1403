// The remotable types shared by the document-service declarations: a property that is written only
// after it was assigned, and the service's answer record T_SALIDA2 ("T_SALIDA").
//
// Rules of use: a property is sent only when assigned() (its setter sets the flag); reading an
// unassigned property gives the type's default. A class that holds objects owns them.
#pragma once

#include "windows/workflow/SoapMessage.h"

#include <QByteArray>
#include <QString>

//! One optional property of a remotable class: its value and whether it was assigned.
template <typename T> class SoapProperty {
public:
    //! The value (the default when never assigned).
    const T& value() const { return value_; }
    //! Assigns the value and marks it assigned.
    void set(const T& v) {
        value_ = v;
        assigned_ = true;
    }
    //! True once assigned.
    bool assigned() const { return assigned_; }

private:
    T value_{};
    bool assigned_ = false;
};

//! The service's answer record: an outcome code and its description.
class T_SALIDA2 {
public:
    virtual ~T_SALIDA2() = default;
    int CODIGO_SALIDA() const { return FCODIGO_SALIDA.value(); }                      //!< outcome code
    void setCODIGO_SALIDA(int v) { FCODIGO_SALIDA.set(v); }                           //!< sets CODIGO_SALIDA
    const QString& DESCRIPCION_SALIDA() const { return FDESCRIPCION_SALIDA.value(); } //!< description
    void setDESCRIPCION_SALIDA(const QString& v) { FDESCRIPCION_SALIDA.set(v); }      //!< sets it
    bool CODIGO_SALIDA_Specified() const { return FCODIGO_SALIDA.assigned(); }        //!< assigned
    bool DESCRIPCION_SALIDA_Specified() const { return FDESCRIPCION_SALIDA.assigned(); } //!< assigned

    //! The assigned properties as elements of namespace ns, in order.
    QList<SoapValue> members(const QString& ns) const;
    //! Reads the properties from the children of an answer element (its inner XML).
    static T_SALIDA2 fromXml(const QString& innerXml);

private:
    SoapProperty<int> FCODIGO_SALIDA;
    SoapProperty<QString> FDESCRIPCION_SALIDA;
};

//! The element form of T_SALIDA2.
class T_SALIDA : public T_SALIDA2 {};

//! Bytes as they travel (base64).
using TByteDynArray = QByteArray;
