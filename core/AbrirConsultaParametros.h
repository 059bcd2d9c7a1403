// The parameterised opening of a client dataset that skips the server call when the dataset is already
// open with the same parameter values (ParametrosIguales, AbrirConsultaParametros).
//
// Rules of use: Valores[i] belongs to the dataset's parameter i, by position. An unassigned or Null
// value leaves its parameter as it is and always makes the call reopen. Rules call this once per record
// they check; equal values cost no server call. Raises platform::Exception "No se ha asignado el
// parámetro ..." before any server call when an input parameter has no value, platform::EConvertError
// when a value does not fit its parameter's type (the dataset then stays closed); server errors of
// the opening propagate.
#pragma once

#include "core/ParameterizedDataSet.h"
#include "platform/data/ClientDataSet.h"

#include <QVariantList>

//! True when Valores is not empty and every value is assigned, not Null and equal to its parameter.
bool ParametrosIguales(const ParameterizedDataSet& DS, const QVariantList& Valores);
//! Opens DS with the values unless it is open with equal values; then moves to the first record.
void AbrirConsultaParametros(ParameterizedDataSet& DS, const QVariantList& Valores);
//! AbrirConsultaParametros on a client dataset (through ClientDataSetParameters).
void AbrirConsultaParametros(platform::ClientDataSet& DS, const QVariantList& Valores);
//! The value as parameter type `type` takes it (the assignment rule of AbrirConsultaParametros).
QVariant parameterValueForType(platform::FieldType type, const QVariant& value);
