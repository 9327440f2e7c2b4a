/*
 * Turns the text of an XML property list into a tree of values in one forward pass, with no
 * separate token list. The parse functions wrap a one-shot Parser whose reading methods share the
 * cursor pos_: they start at the cursor and, on success, leave it just past what they consumed.
 * Nested values are handled by recursion, with element choosing a branch by tag name and dict and
 * array coming back to it through valueFromNextTag. The first failure is stored with its offset,
 * and empty results carry it up to document, which formats the message.
 */
#include "engine/formats/plist.h"

#include "engine/base/parse_number.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace eng::plist {

// The alternative assigned to data_ is also the type tag, because type() casts the variant's index
// straight to Type. The order of the alternatives must therefore match the order of the enum, and
// each factory takes exactly the stored type so that the assignment picks the intended one.
Value Value::makeString(std::string s) {
    Value v;
    v.data_ = std::move(s);
    return v;
}
Value Value::makeReal(double d) {
    Value v;
    v.data_ = d;
    return v;
}
Value Value::makeInteger(std::int64_t i) {
    Value v;
    v.data_ = i;
    return v;
}
Value Value::makeBool(bool b) {
    Value v;
    v.data_ = b;
    return v;
}
// Takes the vector by value and moves it in, so a caller that passes a temporary pays for no copy
// of the bytes. Strings, arrays and dictionaries are taken in the same way.
Value Value::makeData(Bytes bytes) {
    Value v;
    v.data_ = std::move(bytes);
    return v;
}
Value Value::makeArray(Array items) {
    Value v;
    v.data_ = std::move(items);
    return v;
}
Value Value::makeDict(Dict entries) {
    Value v;
    v.data_ = std::move(entries);
    return v;
}

// Widening an integer is exact up to 2^53 in magnitude; beyond that it rounds, so 9007199254740993
// comes back as 9007199254740992. Code that needs the exact digits of a large integer has to use
// integer() instead.
std::optional<double> Value::number() const {
    if (type() == Type::Real) return real();
    if (type() == Type::Integer) return static_cast<double>(integer());
    return std::nullopt;
}

// Scans the entries in order and compares keys byte for byte, so the cost grows with the size of
// the dictionary. The pointer leads into this value's own entry list and is good only while that
// list lives and stays unchanged.
const Value* Value::find(std::string_view key) const {
    if (!isDict()) return nullptr;
    for (const Entry& e : dict()) {
        if (e.key == key) return &e.value;
    }
    return nullptr;
}

std::string_view typeName(Value::Type type) {
    switch (type) {
        case Value::Type::String:
            return "string";
        case Value::Type::Real:
            return "real";
        case Value::Type::Integer:
            return "integer";
        case Value::Type::Bool:
            return "boolean";
        case Value::Type::Data:
            return "data";
        case Value::Type::Array:
            return "array";
        case Value::Type::Dict:
            return "dict";
    }
    // Reached only by a number cast from outside the enum. With no default in the switch, a
    // compiler can warn when a new type is added without a name.
    return "?";
}

// Feeds characters as 6-bit digits into acc and emits a byte as soon as 8 bits have gathered.
// "TWFu" has the digits 19, 22, 5 and 46: after the second, acc is 1238 with 12 bits, 1238 >> 4 =
// 77 is the first byte, and 4 bits wait for the next digit.
std::optional<std::vector<unsigned char>> decodeBase64(std::string_view text) {
    std::vector<unsigned char> out;
    // Room for the full groups of four plus a partial one: 7 characters reserve 6 bytes and yield
    // 5.
    out.reserve(text.size() / 4 * 3 + 3);
    std::uint32_t acc = 0;
    int bits = 0;
    bool padding = false;
    for (const char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
        if (c == '=') {
            padding = true;
            continue;
        }
        if (padding) return std::nullopt;  // data after the padding
        std::uint32_t d;
        if (c >= 'A' && c <= 'Z')
            d = static_cast<std::uint32_t>(c - 'A');
        else if (c >= 'a' && c <= 'z')
            d = static_cast<std::uint32_t>(c - 'a' + 26);
        else if (c >= '0' && c <= '9')
            d = static_cast<std::uint32_t>(c - '0' + 52);
        else if (c == '+')
            d = 62;
        else if (c == '/')
            d = 63;
        else
            return std::nullopt;
        // acc is not cleared between bytes; its old high bits simply shift out. At most 6 bits are
        // pending before a digit is added, so the 12 low bits that matter fit easily.
        acc = (acc << 6) | d;
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<unsigned char>((acc >> bits) & 0xFF));
        }
    }
    // A single leftover character (6 bits) cannot encode a byte.
    if (bits >= 6) return std::nullopt;
    // Two or three characters in the last group leave 4 or 2 spare bits, which are dropped: "QQ"
    // gives the single byte 65.
    return out;
}

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Returns a narrower view of the same characters, valid only while the string behind it is. Input
// of spaces alone gives an empty view, which the number branch of element refuses.
std::string_view trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

bool isNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.' || c == ':';
}

// Reads one document and is then spent, since the cursor and the stored error are not reset. The
// input and the tag names are views, so the caller's text must outlive the parser; the strings in
// the resulting values are copies.
class Parser {
  public:
    Parser(std::string_view text, ParseLimits limits) : s_(text), limits_(limits) {}

    // An oversized document is refused before any of it is parsed and is reported at offset 0. On
    // success error is left untouched.
    std::optional<Value> document(std::string* error) {
        std::optional<Value> result;
        if (s_.size() > limits_.maxBytes) {
            fail("document too large");
        } else {
            result = run();
        }
        if (ok() && result) return result;
        if (error) *error = "offset " + std::to_string(errorPos_) + ": " + errorText_;
        return std::nullopt;
    }

  private:
    struct Tag {
        std::string_view name;
        std::size_t at = 0;  // its '<', for error offsets
        bool selfClosing = false;
    };

    // An empty errorText_ stands for "no failure yet", so the messages passed to fail must not be
    // empty.
    bool ok() const { return errorText_.empty(); }

    // Keeps the first failure and ignores later ones. The offset is pos_ at this moment, so a
    // method that wants to point at an earlier place moves pos_ back before calling.
    void fail(std::string what) {
        if (!ok()) return;
        errorText_ = std::move(what);
        errorPos_ = pos_;
    }

    bool atEnd() const { return pos_ >= s_.size(); }
    // Near the end substr gives a shorter view, which compares unequal. It throws once pos_ is
    // beyond the size, so the cursor may reach the end of the input but must not pass it.
    bool startsWith(std::string_view p) const { return s_.substr(pos_, p.size()) == p; }

    void skipSpace() {
        while (!atEnd() && isSpace(s_[pos_])) ++pos_;
    }

    // On failure the cursor stays where the construct opened, so the reported offset names its
    // start and not the end of the input.
    bool skipPast(std::string_view terminator, const char* what) {
        const std::size_t at = s_.find(terminator, pos_);
        if (at == std::string_view::npos) {
            fail(std::string("unterminated ") + what);
            return false;
        }
        pos_ = at + terminator.size();
        return true;
    }

    // Whitespace, comments and processing instructions between elements.
    bool skipMisc() {
        while (ok()) {
            skipSpace();
            if (startsWith("<!--")) {
                if (!skipPast("-->", "comment")) return false;
            } else if (startsWith("<?")) {
                if (!skipPast("?>", "processing instruction")) return false;
            } else {
                return true;
            }
        }
        return false;
    }

    // Only the plain plist document type: a name and external ids, nothing declared inline.
    bool doctype() {
        pos_ += 9;  // "<!DOCTYPE"
        skipSpace();
        const std::size_t nameStart = pos_;
        while (!atEnd() && isNameChar(s_[pos_])) ++pos_;
        if (s_.substr(nameStart, pos_ - nameStart) != "plist") {
            fail("document type is not plist");
            return false;
        }
        while (!atEnd()) {
            const char c = s_[pos_];
            if (c == '>') {
                ++pos_;
                return true;
            }
            // A bracket would open an internal subset, the place where entities are declared.
            // Refusing it leaves entity with only the five built-in names and numeric references
            // to know.
            if (c == '[' || c == '<') {
                fail("declarations in the document type are not allowed");
                return false;
            }
            // Quoted identifiers are jumped over whole, so a '>' or '[' inside them neither ends
            // the type nor trips the check above. A quote that does not close leaves the loop and
            // is reported as an unterminated type.
            if (c == '"' || c == '\'') {
                const std::size_t close = s_.find(c, pos_ + 1);
                if (close == std::string_view::npos) break;
                pos_ = close + 1;
            } else {
                ++pos_;
            }
        }
        fail("unterminated document type");
        return false;
    }

    // Handles what surrounds the value: byte order mark, at most one document type, the optional
    // plist wrapper, and nothing but comments, instructions and white space after it. A root with
    // another name goes straight to element, which is how a bare dict or string is accepted.
    std::optional<Value> run() {
        if (startsWith("\xEF\xBB\xBF")) pos_ = 3;
        bool sawDoctype = false;
        while (true) {
            if (!skipMisc()) return std::nullopt;
            if (startsWith("<!DOCTYPE")) {
                if (sawDoctype) {
                    fail("second document type");
                    return std::nullopt;
                }
                sawDoctype = true;
                if (!doctype()) return std::nullopt;
                continue;
            }
            break;
        }
        if (atEnd()) {
            fail("no root element");
            return std::nullopt;
        }
        if (startsWith("<!")) {
            fail("declarations are not allowed");
            return std::nullopt;
        }
        std::optional<Tag> root = openTag();
        if (!root) return std::nullopt;
        std::optional<Value> result;
        if (root->name == "plist") {
            if (root->selfClosing) {
                fail("empty plist");
                return std::nullopt;
            }
            // valueFromNextTag needs the cursor on a '<', so white space and comments go first;
            // closeTag needs the same. A second value inside the wrapper fails as a missing
            // closing tag.
            if (!skipMisc()) return std::nullopt;
            result = valueFromNextTag(0);
            if (!result) return std::nullopt;
            if (!skipMisc() || !closeTag("plist")) return std::nullopt;
        } else {
            result = element(*root, 0);
            if (!result) return std::nullopt;
        }
        if (!skipMisc()) return std::nullopt;
        if (!atEnd()) {
            fail("unexpected data after the root element");
            return std::nullopt;
        }
        return result;
    }

    // At '<': reads "<name attr='v' ...>" or ".../>".
    std::optional<Tag> openTag() {
        if (atEnd() || s_[pos_] != '<') {
            fail(atEnd() ? "unexpected end of input" : "expected an element");
            return std::nullopt;
        }
        Tag tag;
        tag.at = pos_;
        ++pos_;
        const std::size_t nameStart = pos_;
        while (!atEnd() && isNameChar(s_[pos_])) ++pos_;
        tag.name = s_.substr(nameStart, pos_ - nameStart);
        if (tag.name.empty()) {
            // Steps back onto the '<' so that the offset names the tag. A closing tag also lands
            // here, because '/' is not a name character.
            --pos_;
            fail("expected an element");
            return std::nullopt;
        }
        while (true) {
            skipSpace();
            if (atEnd()) {
                fail("unterminated tag");
                return std::nullopt;
            }
            const char c = s_[pos_];
            if (c == '>') {
                ++pos_;
                return tag;
            }
            if (c == '/') {
                if (!startsWith("/>")) {
                    fail("bad tag");
                    return std::nullopt;
                }
                pos_ += 2;
                tag.selfClosing = true;
                return tag;
            }
            // An attribute: name="value"; its value is not needed.
            const std::size_t attrStart = pos_;
            while (!atEnd() && isNameChar(s_[pos_])) ++pos_;
            if (pos_ == attrStart) {
                fail("bad attribute");
                return std::nullopt;
            }
            skipSpace();
            if (atEnd() || s_[pos_] != '=') {
                fail("bad attribute");
                return std::nullopt;
            }
            ++pos_;
            skipSpace();
            if (atEnd() || (s_[pos_] != '"' && s_[pos_] != '\'')) {
                fail("bad attribute");
                return std::nullopt;
            }
            // Looks for the same quote that opened the value, so the other kind may appear inside
            // it, and so may '>'.
            const std::size_t close = s_.find(s_[pos_], pos_ + 1);
            if (close == std::string_view::npos) {
                fail("unterminated attribute");
                return std::nullopt;
            }
            pos_ = close + 1;
        }
    }

    // White space may follow the name, but then '>' must come, so a longer name that merely begins
    // with this one does not match. On failure the cursor returns to where the closing tag was
    // expected, which becomes the reported offset.
    bool closeTag(std::string_view name) {
        const std::size_t start = pos_;
        if (startsWith("</")) {
            pos_ += 2;
            if (startsWith(name)) {
                pos_ += name.size();
                skipSpace();
                if (!atEnd() && s_[pos_] == '>') {
                    ++pos_;
                    return true;
                }
            }
        }
        pos_ = start;
        fail("expected </" + std::string(name) + ">");
        return false;
    }

    bool entity(std::string& out) {
        const std::size_t semi = s_.find(';', pos_);
        // The distance cap keeps a stray '&' from pairing with some far-off ';'. Without leading
        // zeros the longest valid references, &#x10FFFF; and &#1114111;, have their ';' 9
        // characters after the '&'.
        if (semi == std::string_view::npos || semi - pos_ > 12) {
            fail("bad entity reference");
            return false;
        }
        const std::string_view ref = s_.substr(pos_ + 1, semi - pos_ - 1);
        if (ref == "lt")
            out += '<';
        else if (ref == "gt")
            out += '>';
        else if (ref == "amp")
            out += '&';
        else if (ref == "quot")
            out += '"';
        else if (ref == "apos")
            out += '\'';
        else if (ref.size() >= 2 && ref[0] == '#') {
            const bool hex = ref[1] == 'x';
            const std::string_view digits = ref.substr(hex ? 2 : 1);
            std::uint32_t cp = 0;
            const auto [ptr, ec] =
                std::from_chars(digits.data(), digits.data() + digits.size(), cp, hex ? 16 : 10);
            // from_chars stops at the first character it cannot use, so ptr must have reached the
            // end. Zero, surrogates and values above the Unicode range are refused here because
            // appendUtf8 encodes whatever it is given.
            if (digits.empty() || ec != std::errc() || ptr != digits.data() + digits.size() || cp == 0 ||
                cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
                fail("bad character reference");
                return false;
            }
            appendUtf8(out, cp);
        } else {
            fail("unknown entity");
            return false;
        }
        pos_ = semi + 1;
        return true;
    }

    // The lead byte announces the length and later bytes carry 6 bits each. U+20AC takes the
    // three-byte branch: 0xE0 | 2, 0x80 | 2 and 0x80 | 0x2C give E2 82 AC.
    static void appendUtf8(std::string& out, std::uint32_t cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    // Character content up to the closing tag of `name`, entities and CDATA resolved.
    std::optional<std::string> text(const Tag& tag) {
        std::string out;
        if (tag.selfClosing) return out;
        // A nested element is not text: its '<' reaches closeTag and fails there. White space is
        // kept as written, and the branches that do not want it trim or skip it themselves.
        while (true) {
            if (atEnd()) {
                fail("unterminated <" + std::string(tag.name) + ">");
                return std::nullopt;
            }
            const char c = s_[pos_];
            if (c == '&') {
                if (!entity(out)) return std::nullopt;
            } else if (c == '<') {
                if (startsWith("<![CDATA[")) {
                    const std::size_t start = pos_ + 9;
                    if (!skipPast("]]>", "CDATA section")) return std::nullopt;
                    // skipPast has left the cursor after the terminator, so the content ends 3
                    // characters before it. It is appended raw, without decoding entities.
                    out.append(s_.substr(start, pos_ - 3 - start));
                } else if (startsWith("<!--")) {
                    if (!skipPast("-->", "comment")) return std::nullopt;
                } else {
                    if (!closeTag(tag.name)) return std::nullopt;
                    return out;
                }
            } else {
                out += c;
                ++pos_;
            }
        }
    }

    std::optional<Value> valueFromNextTag(int depth) {
        std::optional<Tag> tag = openTag();
        if (!tag) return std::nullopt;
        return element(*tag, depth);
    }

    // depth counts the containers around this element. The root gets 0, a dict or array hands
    // depth + 1 to its own method, and its children receive that number, so with maxDepth = 64 the
    // sixty-fifth nested container is refused. This bounds the recursion.
    std::optional<Value> element(const Tag& tag, int depth) {
        const std::string_view n = tag.name;
        if (n == "dict") return dict(tag, depth + 1);
        if (n == "array") return array(tag, depth + 1);
        if (n == "true" || n == "false") {
            if (!tag.selfClosing) {
                if (!skipMisc() || !closeTag(n)) return std::nullopt;
            }
            return Value::makeBool(n == "true");
        }
        if (n == "string" || n == "date") {
            std::optional<std::string> t = text(tag);
            if (!t) return std::nullopt;
            return Value::makeString(std::move(*t));
        }
        if (n == "real" || n == "integer") {
            // text moves the cursor past the closing tag, so the start of the content is kept here
            // for the error offset of a bad number.
            const std::size_t at = pos_;
            std::optional<std::string> t = text(tag);
            if (!t) return std::nullopt;
            std::string_view digits = trim(*t);
            // from_chars accepts a minus sign but no plus, so "+12" is handed on as "12".
            if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
            const char* first = digits.data();
            const char* last = digits.data() + digits.size();
            if (n == "integer") {
                std::int64_t i = 0;
                const auto [ptr, ec] = std::from_chars(first, last, i);
                // ec reports a number that does not fit in 64 bits, and a ptr short of last
                // exposes trailing characters such as the "px" of "12px". Both fall through to the
                // shared error below.
                if (!digits.empty() && ec == std::errc() && ptr == last) return Value::makeInteger(i);
            } else {
                double d = 0;
                const auto [ptr, ec] = parseDouble(first, last, d);
                if (!digits.empty() && ec == std::errc() && ptr == last) return Value::makeReal(d);
            }
            pos_ = at;
            fail("bad <" + std::string(n) + "> value");
            return std::nullopt;
        }
        if (n == "data") {
            const std::size_t at = pos_;
            std::optional<std::string> t = text(tag);
            if (!t) return std::nullopt;
            std::optional<std::vector<unsigned char>> bytes = decodeBase64(*t);
            if (!bytes) {
                pos_ = at;
                fail("bad base64 in <data>");
                return std::nullopt;
            }
            return Value::makeData(std::move(*bytes));
        }
        pos_ = tag.at;
        fail("unknown element <" + std::string(n) + ">");
        return std::nullopt;
    }

    std::optional<Value> dict(const Tag& tag, int depth) {
        if (depth > limits_.maxDepth) {
            fail("nesting too deep");
            return std::nullopt;
        }
        Value::Dict entries;
        if (tag.selfClosing) return Value::makeDict(std::move(entries));
        while (true) {
            if (!skipMisc()) return std::nullopt;
            if (startsWith("</")) {
                if (!closeTag("dict")) return std::nullopt;
                return Value::makeDict(std::move(entries));
            }
            std::optional<Tag> keyTag = openTag();
            if (!keyTag) return std::nullopt;
            if (keyTag->name != "key") {
                pos_ = keyTag->at;
                fail("expected <key> in <dict>");
                return std::nullopt;
            }
            std::optional<std::string> key = text(*keyTag);
            if (!key) return std::nullopt;
            if (!skipMisc()) return std::nullopt;
            // Without this check the closing tag would reach openTag and be reported as "expected
            // an element", which says nothing about the key.
            if (startsWith("</")) {
                fail("key without a value");
                return std::nullopt;
            }
            std::optional<Value> v = valueFromNextTag(depth);
            if (!v) return std::nullopt;
            // Repeated keys stay as separate entries.
            entries.push_back(Entry{std::move(*key), std::move(*v)});
        }
    }

    std::optional<Value> array(const Tag& tag, int depth) {
        if (depth > limits_.maxDepth) {
            fail("nesting too deep");
            return std::nullopt;
        }
        Value::Array items;
        if (tag.selfClosing) return Value::makeArray(std::move(items));
        while (true) {
            if (!skipMisc()) return std::nullopt;
            if (startsWith("</")) {
                if (!closeTag("array")) return std::nullopt;
                return Value::makeArray(std::move(items));
            }
            std::optional<Value> v = valueFromNextTag(depth);
            if (!v) return std::nullopt;
            items.push_back(std::move(*v));
        }
    }

    std::string_view s_;
    ParseLimits limits_;
    std::size_t pos_ = 0;
    std::string errorText_;
    std::size_t errorPos_ = 0;
};

}  // namespace

std::optional<Value> parse(std::string_view text, std::string* error, ParseLimits limits) {
    return Parser(text, limits).document(error);
}

// Views the bytes as characters without copying them.
std::optional<Value> parse(std::span<const unsigned char> bytes, std::string* error, ParseLimits limits) {
    return parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error, limits);
}

}  // namespace eng::plist
