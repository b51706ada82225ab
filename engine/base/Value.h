#pragma once
// A generic value as read from property lists and stored in nodes' user data:
// nothing, a boolean, an integer, a float, a double, a string, a vector or a
// map of values. Conversions between the scalar kinds are lenient, as property
// lists mix "<integer>" and "<string>" freely.
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace engine {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::unordered_map<std::string, Value>;
using ValueMapIntKey = std::unordered_map<int, Value>;

class Value {
public:
    enum class Type { NONE, BOOLEAN, INTEGER, FLOAT, DOUBLE, STRING, VECTOR, MAP };

    Value() = default;
    Value(bool v) : _data(v) {}
    Value(int v) : _data(v) {}
    Value(float v) : _data(v) {}
    Value(double v) : _data(v) {}
    Value(const char* v) : _data(std::string(v ? v : "")) {}
    Value(std::string v) : _data(std::move(v)) {}
    Value(ValueVector v) : _data(std::move(v)) {}
    Value(ValueMap v) : _data(std::move(v)) {}

    Type getType() const { return static_cast<Type>(_data.index()); }
    bool isNull() const { return getType() == Type::NONE; }

    bool asBool() const;
    int asInt() const;
    float asFloat() const;
    double asDouble() const;
    std::string asString() const;

    // Reference access; a value of another kind gives a shared empty container.
    const ValueVector& asValueVector() const;
    const ValueMap& asValueMap() const;
    ValueVector& asValueVector();
    ValueMap& asValueMap();

    bool operator==(const Value& o) const { return _data == o._data; }
    bool operator!=(const Value& o) const { return !(*this == o); }

    std::string getDescription() const;

    static const Value Null;

private:
    std::variant<std::monostate, bool, int, float, double, std::string, ValueVector, ValueMap> _data;
};

}  // namespace engine
