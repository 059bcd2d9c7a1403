// What AbrirConsultaParametros needs of a client dataset: open state, positional typed parameters,
// opening and the first record. The client dataset offers it through a small adapter.
//
// Rules of use: parameters are addressed by position (0-based) in the order the statement declares
// them. A parameter value is a QVariant: invalid = unassigned, holding nullptr = Null. open() may raise
// the server's error; the other operations do not talk to the server.
#pragma once

#include "platform/data/FieldType.h"

#include <QString>
#include <QVariant>

class ParameterizedDataSet {
public:
    virtual ~ParameterizedDataSet() = default;
    //! True when the dataset is open.
    virtual bool isOpen() const = 0;
    //! Closes the dataset (no server call).
    virtual void close() = 0;
    //! Opens the dataset with the current parameter values (one server call); may raise.
    virtual void open() = 0;
    //! True when the open dataset holds no record.
    virtual bool isEmpty() const = 0;
    //! Moves to the first record.
    virtual void first() = 0;
    //! The number of parameters of the statement.
    virtual int paramCount() const = 0;
    //! The declared data type of parameter i.
    virtual platform::FieldType paramDataType(int i) const = 0;
    //! True when parameter i is an input parameter.
    virtual bool paramIsInput(int i) const = 0;
    //! The current value of parameter i.
    virtual QVariant paramValue(int i) const = 0;
    //! Sets the value of parameter i (already converted to the parameter's type).
    virtual void setParamValue(int i, const QVariant& value) = 0;
    //! The dataset's component name, used in messages.
    virtual QString componentName() const = 0;
};
