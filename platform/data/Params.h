// The typed parameters of a statement (the framework's TParams), by name and by position.
//
// Rules of use:
// - parseSql(text) rebuilds the list from ":name" tokens outside quoted strings and comments
//   ("::" is not a parameter, it is a literal ':'); a name used twice is one parameter, at the
//   position of its first use. Parameters whose names survive a re-parse keep type and value.
// - ParamByName raises EDatabaseError "Parámetro 'x' no encontrado"; FindParam answers nullptr.
//   Names match in any letter case.
// - Items(i) / operator[] by 0-based position; the references stay valid until the next parse.
#pragma once

#include "platform/data/DataPacket.h"
#include "platform/data/Param.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace platform {

class Params {
public:
    Params() = default;
    Params(const Params& other);
    Params& operator=(const Params& other);

    //! Number of parameters.
    int Count() const { return int(items_.size()); }
    //! The parameter at position index (0-based).
    Param& Items(int index) const { return *items_.at(size_t(index)); }
    //! Same as Items.
    Param& operator[](int index) const { return Items(index); }
    //! The parameter named name; EDatabaseError when missing.
    Param& ParamByName(const QString& name) const;
    //! The parameter named name or nullptr.
    Param* FindParam(const QString& name) const;
    //! Appends a parameter (or answers the existing one of that name).
    Param& CreateParam(FieldType type, const QString& name, ParamDirection direction = ParamDirection::Input);
    //! Removes every parameter.
    void Clear() { items_.clear(); }

    //! Rebuilds the list from a statement text, keeping type and value of the names that stay.
    void parseSql(const QString& sql);
    //! The parameter names a statement uses, in order of first use.
    static QStringList namesInSql(const QString& sql);
    //! The wire form, in order.
    ParamList toParamList() const;
    //! Takes back output values by name from the wire form.
    void assignValues(const ParamList& values);

private:
    std::vector<std::unique_ptr<Param>> items_;
};

} // namespace platform
