#include "platform/remote/WireInteger.h"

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
