// The ParameterizedDataSet view of a platform client dataset, so AbrirConsultaParametros can open the
// module's client datasets (QClientDataSet derives from platform::ClientDataSet).
//
// Rules of use: a short-lived view over a dataset that outlives it; it owns nothing. Parameters are the
// dataset's Params() in statement order; the component name is the dataset's Name().
#pragma once

#include "core/ParameterizedDataSet.h"
#include "platform/data/ClientDataSet.h"

class ClientDataSetParameters : public ParameterizedDataSet {
public:
    //! A view over ds.
    explicit ClientDataSetParameters(platform::ClientDataSet& ds) : ds_(ds) {}

    bool isOpen() const override { return ds_.Active(); }
    void close() override { ds_.Close(); }
    void open() override { ds_.Open(); }
    bool isEmpty() const override { return ds_.IsEmpty(); }
    void first() override { ds_.First(); }
    int paramCount() const override { return ds_.Params().Count(); }
    platform::FieldType paramDataType(int i) const override { return ds_.Params()[i].DataType(); }
    bool paramIsInput(int i) const override {
        return ds_.Params()[i].ParamType() != platform::ParamDirection::Output;
    }
    QVariant paramValue(int i) const override { return ds_.Params()[i].Value(); }
    void setParamValue(int i, const QVariant& value) override { ds_.Params()[i].setValue(value); }
    QString componentName() const override { return ds_.Name(); }

private:
    platform::ClientDataSet& ds_;
};
