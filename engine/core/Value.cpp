/*
 * Converts a tagged value to the kind a caller asks for. Each scalar conversion switches on the
 * stored type and falls back to false, zero or an empty string for null and containers, so asking
 * for the wrong kind does not throw. The type is the variant's index, so the Type enum and the
 * variant's alternatives must stay in the same order. Container access returns references: the
 * const forms leave the value alone, the others may replace its content.
 */
#include "engine/core/Value.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace engine {

const Value Value::Null;

namespace {
// Shared and static, so the const accessors can return a reference that outlives the call.
const ValueVector kEmptyVector;
const ValueMap kEmptyMap;

// Casting a double outside int's range, or NaN, is undefined behaviour, so those cases are settled
// before the cast. 3e9 gives 2147483647, NaN gives 0, and -2.9 is cut towards zero to -2.
int _clampToInt(double d) {
    if (std::isnan(d))
        return 0;
    if (d >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (d <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(d);
}
}  // namespace

bool Value::asBool() const {
    switch (getType()) {
        case Type::BOOLEAN:
            return std::get<bool>(_data);
        case Type::INTEGER:
            return std::get<int>(_data) != 0;
        case Type::DOUBLE:
            return std::get<double>(_data) != 0.0;
        case Type::STRING: {
            const auto& s = std::get<std::string>(_data);
            // Only these three texts are false; the string is not read as a number, so "0.0" is
            // true.
            return !(s.empty() || s == "0" || s == "false");
        }
        default:
            return false;
    }
}

int Value::asInt() const {
    switch (getType()) {
        case Type::BOOLEAN:
            return std::get<bool>(_data) ? 1 : 0;
        case Type::INTEGER:
            return std::get<int>(_data);
        case Type::DOUBLE:
            return _clampToInt(std::get<double>(_data));
        case Type::STRING:
            // strtod reads the longest numeric prefix and gives 0 if there is none: "3.9" becomes
            // 3, "12px" becomes 12, "abc" becomes 0.
            return _clampToInt(std::strtod(std::get<std::string>(_data).c_str(), nullptr));
        default:
            return 0;
    }
}

double Value::asDouble() const {
    switch (getType()) {
        case Type::BOOLEAN:
            return std::get<bool>(_data) ? 1.0 : 0.0;
        case Type::INTEGER:
            return std::get<int>(_data);
        case Type::DOUBLE:
            return std::get<double>(_data);
        case Type::STRING:
            return std::strtod(std::get<std::string>(_data).c_str(), nullptr);
        default:
            return 0.0;
    }
}

namespace {

// The shortest text that reads back as the same double.
std::string _shortestText(double value) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating zero, so the end pointer sets the length.
    return std::string(buffer, result.ptr);
#else  // a C++ library without floating-point to_chars (the web build's)
    char buffer[32];
    // Tries more digits until the text reads back equal: 0.1 stops at one digit. Seventeen
    // significant digits are enough for any finite double.
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*g", precision, value);
        if (std::strtod(buffer, nullptr) == value)
            break;
    }
    return buffer;
#endif
}

}  // namespace

std::string Value::asString() const {
    switch (getType()) {
        case Type::BOOLEAN:
            return std::get<bool>(_data) ? "true" : "false";
        case Type::INTEGER:
            return std::to_string(std::get<int>(_data));
        case Type::DOUBLE:
            return _shortestText(std::get<double>(_data));
        case Type::STRING:
            return std::get<std::string>(_data);
        default:
            return "";
    }
}

const ValueVector& Value::asValueVector() const {
    const auto* v = std::get_if<ValueVector>(&_data);
    return v ? *v : kEmptyVector;
}

const ValueMap& Value::asValueMap() const {
    const auto* m = std::get_if<ValueMap>(&_data);
    return m ? *m : kEmptyMap;
}

// Discards whatever another kind held. A non-const Value selects this overload even for reading,
// so use a const reference to look without changing it.
ValueVector& Value::asValueVector() {
    if (!std::holds_alternative<ValueVector>(_data))
        _data = ValueVector{};
    return std::get<ValueVector>(_data);
}

ValueMap& Value::asValueMap() {
    if (!std::holds_alternative<ValueMap>(_data))
        _data = ValueMap{};
    return std::get<ValueMap>(_data);
}

}  // namespace engine
