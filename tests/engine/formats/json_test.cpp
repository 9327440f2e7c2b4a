/*
 * Pins down what the JSON parser accepts and the exact messages it gives when it refuses. Accepted
 * text is checked through the Value accessors, refused text through the error string, whose offset
 * counts bytes from zero. The size and depth limits are tried on both sides of their edge. No test
 * depends on another, as each parses its own text.
 */
#include "engine/formats/json.h"

#include <gtest/gtest.h>

#include <string>

namespace eng::json {
namespace {

TEST(Json, ReadsEveryKindOfValue) {
    // Begins with a byte order mark, mixes line endings and names a twice; all of it must be
    // accepted. The doubled backslashes leave the escapes for the parser to resolve.
    const std::string text =
        "\xEF\xBB\xBF {\"a\": [1, -0.5e2, 0, 1E3, true, false, null],\n"
        " \"s\": \"q\\\"b\\\\s\\/n\\n\\t\\u00e9\\ud83d\\ude00\",\r\n"
        " \"o\": {\"k\": {}}, \"e\": [], \"a\": 2}";
    std::string error;
    const std::optional<Value> v = parse(text, &error);
    ASSERT_TRUE(v) << error;
    ASSERT_TRUE(v->isObject());
    // Five, because both members named a are kept.
    ASSERT_EQ(v->object().size(), 5u);

    const Value* a = v->find("a");  // the first of two equal names
    ASSERT_TRUE(a && a->isArray());
    const Value::Array& items = a->array();
    ASSERT_EQ(items.size(), 7u);
    EXPECT_EQ(items[0].number(), 1.0);
    EXPECT_EQ(items[1].number(), -50.0);
    EXPECT_EQ(items[2].number(), 0.0);
    EXPECT_EQ(items[3].number(), 1000.0);
    EXPECT_TRUE(items[4].isBool() && items[4].boolean());
    EXPECT_TRUE(items[5].isBool() && !items[5].boolean());
    EXPECT_TRUE(items[6].isNull());

    const Value* s = v->find("s");
    ASSERT_TRUE(s && s->isString());
    // The pair d83d, de00 joins to U+1F600, the last four bytes here; the two before them are
    // U+00E9.
    EXPECT_EQ(s->string(), "q\"b\\s/n\n\t\xC3\xA9\xF0\x9F\x98\x80");

    const Value* o = v->find("o");
    ASSERT_TRUE(o && o->isObject());
    ASSERT_TRUE(o->find("k"));
    EXPECT_TRUE(o->find("k")->isObject());
    EXPECT_EQ(o->find("missing"), nullptr);
    EXPECT_TRUE(v->find("e")->array().empty());
    EXPECT_EQ(items[0].find("x"), nullptr);  // not an object
}

TEST(Json, LoneSurrogatesBecomeReplacementCharacters) {
    // A high half followed by x and a low half by itself: each becomes U+FFFD, and the x is kept.
    const std::optional<Value> v = parse(R"(["\ud800x", "\udc00"])");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->array()[0].string(), "\xEF\xBF\xBDx");
    EXPECT_EQ(v->array()[1].string(), "\xEF\xBF\xBD");
}

TEST(Json, NestingUpToTheLimitIsAccepted) {
    const std::string ok = std::string(64, '[') + std::string(64, ']');
    EXPECT_TRUE(parse(ok));
    // The brackets at offsets 0 to 63 fill the 64 levels, so the one at offset 64 is refused.
    const std::string deep = std::string(65, '[') + std::string(65, ']');
    std::string error;
    EXPECT_FALSE(parse(deep, &error));
    EXPECT_EQ(error, "offset 64: nesting too deep");
    EXPECT_FALSE(parse(ok, &error, ParseLimits{.maxDepth = 10}));
}

TEST(Json, ErrorsNameTheOffset) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Offsets point to where reading could not go on: 01 is a complete 0 with an extra digit at 1.
    // A number out of range is reported at its start instead.
    const Case cases[] = {
        {"", "offset 0: unexpected end of input"},
        {"  ", "offset 2: unexpected end of input"},
        {"{\"a\":1,}", "offset 7: expected a member name"},
        {"{\"a\" 1}", "offset 5: expected ':'"},
        {"[1 2]", "offset 3: expected ',' or ']'"},
        {"[1,", "offset 3: unexpected end of input"},
        {"{\"a\":1", "offset 6: unexpected end of input"},
        {"\"abc", "offset 4: unterminated string"},
        {"\"a\nb\"", "offset 2: control character in string"},
        {"\"\\x\"", "offset 2: bad escape"},
        {"\"\\u12G4\"", "offset 3: bad \\u escape"},
        {"tru", "offset 0: invalid literal"},
        {"01", "offset 1: unexpected data after the document"},
        {"1.", "offset 2: bad number"},
        {"-", "offset 1: unexpected end of input"},
        {"1e", "offset 2: bad number"},
        {"1e999", "offset 0: number out of range"},
        {"-1e400", "offset 0: number out of range"},
        {"+1", "offset 0: unexpected character"},
        {"[1] x", "offset 4: unexpected data after the document"},
        {"'a'", "offset 0: unexpected character"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parse(c.text, &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(Json, RefusesDocumentsOverTheSizeLimit) {
    std::string error;
    // The text is 9 bytes long, so a limit of 8 refuses it and a limit of 9 still lets it through.
    EXPECT_FALSE(parse("[1, 2, 3]", &error, ParseLimits{.maxBytes = 8}));
    EXPECT_EQ(error, "offset 0: document too large");
    EXPECT_TRUE(parse("[1, 2, 3]", &error, ParseLimits{.maxBytes = 9}));
}

}  // namespace
}  // namespace eng::json
