/*
 * Turns JSON text into a tree of Value objects by recursive descent. A single cursor moves through
 * the text; value() looks at the next character and hands over to the method for that kind, and
 * containers call value() again for their contents. The first failure is kept together with its
 * offset, and the callers stop as soon as they see it. A tree is returned only if the whole
 * document was consumed without an error.
 */
#include "engine/formats/json.h"

#include "engine/base/parse_number.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

namespace eng::json {

// Scans in file order, so with duplicate keys the earliest one wins. The pointer refers into this
// object's member list and is invalid once that list changes or is destroyed.
const Value* Value::find(std::string_view key) const {
    if (!isObject()) return nullptr;
    for (const Member& m : object()) {
        if (m.key == key) return &m.value;
    }
    return nullptr;
}

std::string_view typeName(Value::Type type) {
    switch (type) {
        case Value::Type::Null:
            return "null";
        case Value::Type::Bool:
            return "boolean";
        case Value::Type::Number:
            return "number";
        case Value::Type::String:
            return "string";
        case Value::Type::Array:
            return "array";
        case Value::Type::Object:
            return "object";
    }
    return "?";
}

namespace {

// Holds the state of one parse: the text, the cursor and the first error. Methods return an empty
// Value on failure, which looks the same as a parsed null, so callers must ask ok() rather than
// inspect the result.
class Parser {
  public:
    Parser(std::string_view text, ParseLimits limits) : s_(text), limits_(limits) {}

    // Checks the size before reading anything, then expects one value with optional white space
    // around it. Anything left over, such as the second number in "1 2", is an error.
    std::optional<Value> document(std::string* error) {
        if (s_.size() > limits_.maxBytes) {
            fail("document too large");
        } else {
            // Moving the cursor instead of trimming the view keeps error offsets relative to the
            // original text, the three mark bytes included.
            if (s_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
            skipSpace();
            Value v = value(0);
            if (ok()) {
                skipSpace();
                if (pos_ != s_.size()) fail("unexpected data after the document");
            }
            if (ok()) return v;
        }
        if (error) *error = "offset " + std::to_string(errorPos_) + ": " + errorText_;
        return std::nullopt;
    }

  private:
    bool ok() const { return errorText_.empty(); }

    // Later failures are ignored, so the message names the original cause and not what follows
    // from it. The offset is the cursor at this moment, which is why some callers move pos_ back
    // first.
    void fail(std::string what) {
        if (!ok()) return;
        errorText_ = std::move(what);
        errorPos_ = pos_;
    }

    bool atEnd() const { return pos_ >= s_.size(); }
    // The zero returned at the end matches no JSON token, so callers can compare without a bounds
    // check. A real zero byte in the text looks alike, hence the separate atEnd() tests when
    // choosing a message.
    char peek() const { return atEnd() ? '\0' : s_[pos_]; }

    void skipSpace() {
        while (!atEnd() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r'))
            ++pos_;
    }

    // Compares just the word's length; in "truex" the word matches and the caller then rejects the
    // "x".
    bool literal(std::string_view word) {
        if (s_.substr(pos_, word.size()) != word) {
            fail("invalid literal");
            return false;
        }
        pos_ += word.size();
        return true;
    }

    // Expects white space to be skipped already. The depth is the number of containers around this
    // value; a container passes on its own depth, so with maxDepth 64 the 65th nested one is
    // refused, which bounds the recursion.
    Value value(int depth) {
        if (atEnd()) {
            fail("unexpected end of input");
            return {};
        }
        switch (peek()) {
            case '{':
                return object(depth + 1);
            case '[':
                return array(depth + 1);
            case '"': {
                std::string str;
                if (!string(str)) return {};
                return Value(std::move(str));
            }
            case 't':
                return literal("true") ? Value(true) : Value();
            case 'f':
                return literal("false") ? Value(false) : Value();
            case 'n':
                // Success and failure both give an empty Value here; the recorded error tells them
                // apart.
                literal("null");
                return {};
            default:
                return number();
        }
    }

    Value object(int depth) {
        if (depth > limits_.maxDepth) {
            fail("nesting too deep");
            return {};
        }
        ++pos_;  // '{'
        Value::Object members;
        skipSpace();
        if (peek() == '}') {
            ++pos_;
            return Value(std::move(members));
        }
        // Each round reads one member and then a comma or the closing brace. After a comma the
        // next round insists on a quote, so the trailing comma in {"a":1,} is refused. A failure
        // in the last branch ends the loop through ok().
        while (ok()) {
            skipSpace();
            if (peek() != '"') {
                fail(atEnd() ? "unexpected end of input" : "expected a member name");
                break;
            }
            Member m;
            if (!string(m.key)) break;
            skipSpace();
            if (peek() != ':') {
                fail("expected ':'");
                break;
            }
            ++pos_;
            skipSpace();
            m.value = value(depth);
            if (!ok()) break;
            members.push_back(std::move(m));
            skipSpace();
            if (peek() == ',') {
                ++pos_;
            } else if (peek() == '}') {
                ++pos_;
                return Value(std::move(members));
            } else {
                fail(atEnd() ? "unexpected end of input" : "expected ',' or '}'");
            }
        }
        return {};
    }

    Value array(int depth) {
        if (depth > limits_.maxDepth) {
            fail("nesting too deep");
            return {};
        }
        ++pos_;  // '['
        Value::Array items;
        skipSpace();
        if (peek() == ']') {
            ++pos_;
            return Value(std::move(items));
        }
        // A trailing comma, as in [1,], is caught by value(): the bracket falls through to
        // number(), which reports an unexpected character.
        while (ok()) {
            skipSpace();
            items.push_back(value(depth));
            if (!ok()) break;
            skipSpace();
            if (peek() == ',') {
                ++pos_;
            } else if (peek() == ']') {
                ++pos_;
                return Value(std::move(items));
            } else {
                fail(atEnd() ? "unexpected end of input" : "expected ',' or ']'");
            }
        }
        return {};
    }

    // Reads four hex digits and moves past them, or returns -1 and leaves the cursor where it was.
    // The subtraction cannot wrap, because pos_ never exceeds the text size.
    int hex4() {
        if (s_.size() - pos_ < 4) return -1;
        int v = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = s_[pos_ + static_cast<std::size_t>(i)];
            int d;
            if (c >= '0' && c <= '9')
                d = c - '0';
            else if (c >= 'a' && c <= 'f')
                d = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                d = c - 'A' + 10;
            else
                return -1;
            v = v * 16 + d;
        }
        pos_ += 4;
        return v;
    }

    // Writes a code point as one to four UTF-8 bytes, six low bits in each continuation byte. For
    // example 0x20AC gives E2 82 AC.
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

    // Lone surrogates become U+FFFD rather than failing: names are all we read, and a broken one
    // then simply does not match.
    bool unicodeEscape(std::string& out) {
        // The cursor stands just after the "u". Code points above 0xFFFF are written as two
        // escapes, a high and a low surrogate, which must be joined before encoding.
        const int hi = hex4();
        if (hi < 0) {
            fail("bad \\u escape");
            return false;
        }
        std::uint32_t cp = static_cast<std::uint32_t>(hi);
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (s_.substr(pos_, 2) == "\\u") {
                const std::size_t save = pos_;
                pos_ += 2;
                const int lo = hex4();
                if (lo >= 0xDC00 && lo <= 0xDFFF) {
                    // Each half carries ten bits: D83D and DE00 give 0x10000 + (0x3D << 10) +
                    // 0x200 = 0x1F600.
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<std::uint32_t>(lo) - 0xDC00);
                } else {
                    // The second escape is not a low half, so the cursor goes back to its
                    // backslash and string() reads it again on its own. If its digits were bad,
                    // that second reading reports the error.
                    pos_ = save;
                    cp = 0xFFFD;
                }
            } else {
                cp = 0xFFFD;
            }
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        appendUtf8(out, cp);
        return true;
    }

    // Appends the decoded text to out and leaves the cursor after the closing quote. Bytes from
    // 0x80 up are copied as they are, without checking that they form valid UTF-8.
    bool string(std::string& out) {
        ++pos_;  // opening quote
        while (true) {
            if (atEnd()) {
                fail("unterminated string");
                return false;
            }
            const char c = s_[pos_];
            if (c == '"') {
                ++pos_;
                return true;
            }
            // The cast matters where char is signed: bytes of multi-byte characters would be
            // negative and be taken for control characters.
            if (static_cast<unsigned char>(c) < 0x20) {
                fail("control character in string");
                return false;
            }
            if (c != '\\') {
                out += c;
                ++pos_;
                continue;
            }
            ++pos_;
            if (atEnd()) {
                fail("unterminated string");
                return false;
            }
            const char e = s_[pos_++];
            switch (e) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '/':
                    out += '/';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u':
                    if (!unicodeEscape(out)) return false;
                    break;
                default:
                    // Steps back so that the reported offset is that of the unknown escape letter.
                    --pos_;
                    fail("bad escape");
                    return false;
            }
        }
    }

    static bool digit(char c) { return c >= '0' && c <= '9'; }

    // Walks the JSON number grammar first and converts afterwards, so forms outside it, such as
    // "+1", ".5" or "1.", are refused here. After a leading zero no more integer digits are taken:
    // "01" stops at the 1, which the caller then rejects.
    Value number() {
        const std::size_t start = pos_;
        if (peek() == '-') ++pos_;
        if (peek() == '0') {
            ++pos_;
        } else if (digit(peek())) {
            while (digit(peek())) ++pos_;
        } else {
            fail(atEnd() ? "unexpected end of input" : "unexpected character");
            return {};
        }
        if (peek() == '.') {
            ++pos_;
            if (!digit(peek())) {
                fail("bad number");
                return {};
            }
            while (digit(peek())) ++pos_;
        }
        if (peek() == 'e' || peek() == 'E') {
            ++pos_;
            if (peek() == '+' || peek() == '-') ++pos_;
            if (!digit(peek())) {
                fail("bad number");
                return {};
            }
            while (digit(peek())) ++pos_;
        }
        double v = 0;
        const char* first = s_.data() + start;
        const char* last = s_.data() + pos_;
        const auto [ptr, ec] = parseDouble(first, last, v);
        if (ec != std::errc() || ptr != last || !std::isfinite(v)) {
            // Points the error at the first character of the number instead of the one after it.
            pos_ = start;
            fail("number out of range");
            return {};
        }
        return Value(v);
    }

    // A view, not a copy: the text must outlive the parser. Strings in the resulting tree are
    // copies and do not depend on it.
    std::string_view s_;
    ParseLimits limits_;
    std::size_t pos_ = 0;
    // Also serves as the failure flag read by ok(), so a message must never be empty.
    std::string errorText_;
    std::size_t errorPos_ = 0;
};

}  // namespace

std::optional<Value> parse(std::string_view text, std::string* error, ParseLimits limits) {
    return Parser(text, limits).document(error);
}

}  // namespace eng::json
