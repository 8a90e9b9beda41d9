#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace engine {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::unordered_map<std::string, Value>;

// The engine's generic tagged value: none, bool, int, double, string, list or map.
class Value {
public:
    enum class Type { NONE, BOOLEAN, INTEGER, DOUBLE, STRING, VECTOR, MAP };

    Value() = default;
    Value(bool v) : _data(v) {}
    Value(int v) : _data(v) {}
    Value(double v) : _data(v) {}
    Value(const char* v) : _data(std::string(v)) {}
    Value(std::string v) : _data(std::move(v)) {}
    Value(ValueVector v) : _data(std::move(v)) {}
    Value(ValueMap v) : _data(std::move(v)) {}

    Type getType() const { return static_cast<Type>(_data.index()); }
    bool isNull() const { return getType() == Type::NONE; }

    // Conversions between the scalar kinds, as a settings or JSON reader expects them:
    // numbers convert to each other, "true"/"false" and numeric strings are read, the rest is 0.
    bool asBool() const;
    int asInt() const;
    double asDouble() const;
    float asFloat() const { return static_cast<float>(asDouble()); }
    std::string asString() const;

    // Container access. The const forms return an empty container for a value of another kind.
    const ValueVector& asValueVector() const;
    const ValueMap& asValueMap() const;
    ValueVector& asValueVector();  // turns this value into an empty list first if it is not one
    ValueMap& asValueMap();        // turns this value into an empty map first if it is not one

    bool operator==(const Value& other) const { return _data == other._data; }

    static const Value Null;

private:
    std::variant<std::monostate, bool, int, double, std::string, ValueVector, ValueMap> _data;
};

}  // namespace engine
