#include "platform/remote/WireInteger.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace platform {

std::optional<qint64> WireInteger::read(const nlohmann::json& json, qint64 min, qint64 max) {
    if (json.is_number_unsigned()) {
        const std::uint64_t u = json.get<std::uint64_t>();
        if (max < 0 || u > static_cast<std::uint64_t>(max))
            return std::nullopt;
        return static_cast<qint64>(u);
    }
    if (!json.is_number_integer())
        return std::nullopt;
    const std::int64_t n = json.get<std::int64_t>();
    if (n < min || n > max)
        return std::nullopt;
    return static_cast<qint64>(n);
}

std::optional<qint64> WireInteger::fromText(std::string_view lexeme, qint64 min, qint64 max) {
    std::int64_t n = 0;
    const char* end = lexeme.data() + lexeme.size();
    // from_chars stops at a '.' or an exponent, which then remains: a float is not an integer
    const auto r = std::from_chars(lexeme.data(), end, n);
    if (r.ec != std::errc() || r.ptr != end || lexeme.empty())
        return std::nullopt;
    if (n < min || n > max)
        return std::nullopt;
    return static_cast<qint64>(n);
}

std::optional<qint64> WireInteger::fromDouble(double value, qint64 min, qint64 max) {
    // [-2^63, 2^63) is exactly the doubles a 64-bit integer can hold; test it before any cast
    constexpr double kLow = -9223372036854775808.0;
    constexpr double kHigh = 9223372036854775808.0;
    if (!std::isfinite(value) || value != std::trunc(value) || value < kLow || value >= kHigh)
        return std::nullopt;
    const auto n = static_cast<qint64>(value);
    if (n < min || n > max)
        return std::nullopt;
    return n;
}

} // namespace platform
