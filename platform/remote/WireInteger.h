// The one checked way the wire turns a number into an integer (flags, sizes, counts, indexes,
// tagged integers, integer cells and integer column values).
//
// Rules of use: read() takes only a JSON integer (fromText() the same from the lexeme a JsonCursor
// gives) (a JSON float such as 3.0 or 1e3 is refused, as is
// an integer outside [min, max]); fromDouble() is for a value already typed as a double (a row cell
// or a delta value of an integer column) and takes it only when it is finite, whole and inside
// [min, max]. Both answer nullopt instead of casting: a cast of an out-of-range double is undefined
// behaviour, and a cast of a wide integer silently changes the value. Callers refuse the request
// (the server with code "solicitud") on nullopt.
#pragma once

#include <QtGlobal>

#include <nlohmann/json.hpp>

#include <limits>
#include <optional>
#include <string_view>

namespace platform {

class WireInteger {
public:
    //! The integer a JSON integer holds when it lies in [min, max]; nullopt for anything else.
    static std::optional<qint64> read(const nlohmann::json& json, qint64 min, qint64 max);
    //! The integer a JSON number's lexeme holds when it is an integer (no fraction, no exponent) in
    //! [min, max]; nullopt for anything else.
    static std::optional<qint64> fromText(std::string_view lexeme, qint64 min, qint64 max);
    //! fromText() over the whole range of T.
    template <typename T> static std::optional<T> fromText(std::string_view lexeme) {
        const auto n =
            fromText(lexeme, qint64(std::numeric_limits<T>::min()), qint64(std::numeric_limits<T>::max()));
        return n ? std::optional<T>(static_cast<T>(*n)) : std::nullopt;
    }
    //! read() over the whole range of T.
    template <typename T> static std::optional<T> read(const nlohmann::json& json) {
        const auto n =
            read(json, qint64(std::numeric_limits<T>::min()), qint64(std::numeric_limits<T>::max()));
        return n ? std::optional<T>(static_cast<T>(*n)) : std::nullopt;
    }
    //! A member of an object: fallback when absent, read<T>() when present (nullopt when bad).
    template <typename T>
    static std::optional<T> member(const nlohmann::json& object, const char* key, T fallback) {
        const auto it = object.find(key);
        return it == object.end() ? std::optional<T>(fallback) : read<T>(*it);
    }
    //! The integer a double holds when it is finite, whole and in [min, max]; nullopt otherwise.
    static std::optional<qint64> fromDouble(double value, qint64 min, qint64 max);
};

} // namespace platform
