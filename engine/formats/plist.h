#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace eng::plist {

struct Entry;

/// One value of an XML property list. Dictionaries keep their entries in file order.
class Value {
  public:
    enum class Type { String, Real, Integer, Bool, Data, Array, Dict };
    using Bytes = std::vector<unsigned char>;
    using Array = std::vector<Value>;
    using Dict = std::vector<Entry>;

    Value() = default;
    static Value makeString(std::string s);
    static Value makeReal(double d);
    static Value makeInteger(std::int64_t i);
    static Value makeBool(bool b);
    static Value makeData(Bytes bytes);
    static Value makeArray(Array items);
    static Value makeDict(Dict entries);

    Type type() const { return static_cast<Type>(data_.index()); }
    bool isString() const { return type() == Type::String; }
    bool isDict() const { return type() == Type::Dict; }
    bool isArray() const { return type() == Type::Array; }

    /// The payload; only valid for the matching type.
    const std::string& string() const { return std::get<std::string>(data_); }
    double real() const { return std::get<double>(data_); }
    std::int64_t integer() const { return std::get<std::int64_t>(data_); }
    bool boolean() const { return std::get<bool>(data_); }
    const Bytes& data() const { return std::get<Bytes>(data_); }
    const Array& array() const { return std::get<Array>(data_); }
    const Dict& dict() const { return std::get<Dict>(data_); }

    /// A real or an integer as a double; nothing for any other type.
    std::optional<double> number() const;

    /// The first entry named `key` of a dictionary; null for a missing key or a non-dictionary.
    const Value* find(std::string_view key) const;

  private:
    std::variant<std::string, double, std::int64_t, bool, Bytes, Array, Dict> data_;
};

struct Entry {
    std::string key;
    Value value;
};

/// Name of a type, for error messages.
std::string_view typeName(Value::Type type);

struct ParseLimits {
    int maxDepth = 64;                           ///< nesting of dicts and arrays
    std::size_t maxBytes = 16u * 1024u * 1024u;  ///< whole document
};

/// Parses an XML property list: `<plist>` around one value (a bare value is accepted too) of dict,
/// array, key, string, real, integer, true, false, data (base64) and date (kept as a string).
/// Comments and processing instructions are skipped; the only document type allowed is a plain
/// `<!DOCTYPE plist ...>` with no internal subset, so no entity can ever be declared.
/// On failure returns nothing and sets `error` to "offset N: what".
std::optional<Value> parse(std::span<const unsigned char> bytes, std::string* error = nullptr,
                           ParseLimits limits = {});
std::optional<Value> parse(std::string_view text, std::string* error = nullptr, ParseLimits limits = {});

/// Parses a binary property list ("bplist00", as Xcode saves them) into the same values; dates come as
/// reals (seconds since 2001). On failure returns nothing and sets `error`.
std::optional<Value> parseBinary(std::span<const unsigned char> bytes, std::string* error = nullptr,
                                 ParseLimits limits = {});
/// The bytes start as a binary property list does.
bool isBinary(std::span<const unsigned char> bytes);

/// Standard base64 (RFC 4648) with whitespace ignored and padding optional; nothing on any other
/// character or a dangling bit group.
std::optional<std::vector<unsigned char>> decodeBase64(std::string_view text);

}  // namespace eng::plist
