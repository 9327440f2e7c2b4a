#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace eng::json {

struct Member;

/// One JSON value. Objects keep their members in file order; lookups are linear, which is fine for
/// load-time use (readers turn names into indices once).
class Value {
  public:
    enum class Type { Null, Bool, Number, String, Array, Object };
    using Array = std::vector<Value>;
    using Object = std::vector<Member>;

    Value() = default;
    explicit Value(bool b);
    explicit Value(double n);
    explicit Value(std::string s);
    explicit Value(Array a);
    explicit Value(Object o);

    Type type() const { return static_cast<Type>(data_.index()); }
    bool isNull() const { return type() == Type::Null; }
    bool isBool() const { return type() == Type::Bool; }
    bool isNumber() const { return type() == Type::Number; }
    bool isString() const { return type() == Type::String; }
    bool isArray() const { return type() == Type::Array; }
    bool isObject() const { return type() == Type::Object; }

    /// The payload; only valid for the matching type.
    bool boolean() const { return std::get<bool>(data_); }
    double number() const { return std::get<double>(data_); }
    const std::string& string() const { return std::get<std::string>(data_); }
    const Array& array() const { return std::get<Array>(data_); }
    const Object& object() const { return std::get<Object>(data_); }

    /// The first member named `key` of an object; null for a missing key or a non-object.
    const Value* find(std::string_view key) const;

  private:
    std::variant<std::monostate, bool, double, std::string, Array, Object> data_;
};

struct Member {
    std::string key;
    Value value;
};

// Defined here, where Member is complete, because constructing the variant needs its destructor.
inline Value::Value(bool b) : data_(b) {}
inline Value::Value(double n) : data_(n) {}
inline Value::Value(std::string s) : data_(std::move(s)) {}
inline Value::Value(Array a) : data_(std::move(a)) {}
inline Value::Value(Object o) : data_(std::move(o)) {}

/// Name of a type, for error messages.
std::string_view typeName(Value::Type type);

struct ParseLimits {
    int maxDepth = 64;                          ///< nesting of arrays and objects
    std::size_t maxBytes = 8u * 1024u * 1024u;  ///< whole document
};

/// Parses one JSON document (RFC 8259; a leading UTF-8 byte-order mark is skipped). Numbers outside the
/// range of double are refused. On failure returns nothing and, if `error` is given, sets it to
/// "offset N: what".
std::optional<Value> parse(std::string_view text, std::string* error = nullptr, ParseLimits limits = {});

}  // namespace eng::json
