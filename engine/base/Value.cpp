/*
 * Converts a variant between its kinds and prints it as indented text, without throwing on a
 * mismatch: a kind that does not fit gives false, zero, an empty string or an empty container.
 * Each conversion switches on getType(), which is the variant's index, so the Type enumerators and
 * the variant's alternatives must stay in the same order. asFloat() goes through asDouble(), and
 * describe() uses asString() for the scalars and calls itself for containers.
 */
#include "base/Value.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>

namespace engine {

const Value Value::Null;

namespace {
// The const accessors return references to these, so they have to outlive every call.
const ValueVector kEmptyVector;
const ValueMap kEmptyMap;
// Handed out by the non-const accessors when the kind does not match. Writes to them never reach
// the Value and are gone at the next mismatch on the same thread, which also empties any reference
// still held.
thread_local ValueVector scratchVector;
thread_local ValueMap scratchMap;

// The caller has already indented the first line, so only inner lines and the closing bracket are
// padded: at indent 1 the elements start four spaces in and the bracket two. Strings are printed
// without escaping.
void describe(const Value& v, std::ostringstream& out, int indent) {
    std::string pad(static_cast<size_t>(indent) * 2, ' ');
    switch (v.getType()) {
    case Value::Type::VECTOR:
        out << "[\n";
        for (auto& e : v.asValueVector()) {
            out << pad << "  ";
            describe(e, out, indent + 1);
            out << "\n";
        }
        out << pad << "]";
        break;
    case Value::Type::MAP:
        out << "{\n";
        // The map is unordered, so the order of entries may differ between maps that compare
        // equal.
        for (auto& [k, e] : v.asValueMap()) {
            out << pad << "  " << k << ": ";
            describe(e, out, indent + 1);
            out << "\n";
        }
        out << pad << "}";
        break;
    case Value::Type::STRING: out << '"' << v.asString() << '"'; break;
    case Value::Type::NONE: out << "null"; break;
    default: out << v.asString(); break;
    }
}
}  // namespace

bool Value::asBool() const {
    switch (getType()) {
    case Type::BOOLEAN: return std::get<bool>(_data);
    case Type::INTEGER: return std::get<int>(_data) != 0;
    case Type::FLOAT: return std::get<float>(_data) != 0;
    case Type::DOUBLE: return std::get<double>(_data) != 0;
    case Type::STRING: {
        const auto& s = std::get<std::string>(_data);
        // The match is exact, so any other text is true, including "False", "0.0" and "off".
        return !(s.empty() || s == "0" || s == "false" || s == "NO" || s == "no");
    }
    // Containers are false even when they hold elements.
    default: return false;
    }
}

namespace {
// Out-of-range numbers from a file saturate instead of being undefined.
int toIntSaturated(double v) {
    // NaN fails both comparisons below and would reach the cast, which is undefined for it. For
    // the rest, 3e9 gives 2147483647 and -2.7 is cut to -2.
    if (std::isnan(v)) return 0;
    if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}
}  // namespace

int Value::asInt() const {
    switch (getType()) {
    case Type::BOOLEAN: return std::get<bool>(_data) ? 1 : 0;
    case Type::INTEGER: return std::get<int>(_data);
    case Type::FLOAT: return toIntSaturated(std::get<float>(_data));
    case Type::DOUBLE: return toIntSaturated(std::get<double>(_data));
    case Type::STRING:
        // Reads leading decimal digits only: "12px" gives 12, "abc" gives 0 and "1e3" gives 1,
        // whereas asDouble() reads "1e3" as 1000. strtol() clamps huge numbers to the range of
        // long, and the helper then clamps to int.
        return toIntSaturated(static_cast<double>(std::strtol(std::get<std::string>(_data).c_str(), nullptr, 10)));
    default: return 0;
    }
}

float Value::asFloat() const { return static_cast<float>(asDouble()); }

double Value::asDouble() const {
    switch (getType()) {
    case Type::BOOLEAN: return std::get<bool>(_data) ? 1.0 : 0.0;
    case Type::INTEGER: return std::get<int>(_data);
    case Type::FLOAT: return std::get<float>(_data);
    case Type::DOUBLE: return std::get<double>(_data);
    case Type::STRING: return std::strtod(std::get<std::string>(_data).c_str(), nullptr);
    default: return 0.0;
    }
}

std::string Value::asString() const {
    std::ostringstream out;
    switch (getType()) {
    case Type::BOOLEAN: return std::get<bool>(_data) ? "true" : "false";
    case Type::INTEGER: return std::to_string(std::get<int>(_data));
    // Streams print six significant digits by default, so 3.14159265 becomes "3.14159" and the
    // text may not convert back to the same number.
    case Type::FLOAT: out << std::get<float>(_data); return out.str();
    case Type::DOUBLE: out << std::get<double>(_data); return out.str();
    case Type::STRING: return std::get<std::string>(_data);
    default: return {};
    }
}

const ValueVector& Value::asValueVector() const {
    if (auto* v = std::get_if<ValueVector>(&_data)) return *v;
    return kEmptyVector;
}
const ValueMap& Value::asValueMap() const {
    if (auto* m = std::get_if<ValueMap>(&_data)) return *m;
    return kEmptyMap;
}
ValueVector& Value::asValueVector() {
    if (auto* v = std::get_if<ValueVector>(&_data)) return *v;
    scratchVector.clear();
    return scratchVector;
}
ValueMap& Value::asValueMap() {
    if (auto* m = std::get_if<ValueMap>(&_data)) return *m;
    scratchMap.clear();
    return scratchMap;
}

std::string Value::getDescription() const {
    std::ostringstream out;
    describe(*this, out, 0);
    return out.str();
}

}  // namespace engine
