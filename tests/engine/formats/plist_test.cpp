/*
 * Checks the XML and binary property list readers by what they hand back: a tree of typed values
 * on success, or an empty optional and an error text on failure. Both readers fill the same Value
 * type, so the binary test looks entries up with the same find() calls as the XML test. Base64 is
 * tested by itself and again through a data element. Each test builds its own input and shares no
 * state with the others, and the root is asserted to be present before it is dereferenced.
 */
#include "engine/formats/plist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/formats/helpers.h"

namespace eng::plist {
namespace {

TEST(Plist, ReadsEveryKindOfValue) {
    const std::string text = R"(<?xml version="1.0" encoding="UTF-8"?>
<!-- made by hand -->
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
    <key>name</key>      <string>a &lt;b&gt; &amp; &quot;c&quot; &apos;d&apos; &#233;&#x41;</string>
    <key>cdata</key>     <string><![CDATA[<raw> & ]]>tail</string>
    <key>empty</key>     <string/>
    <key>real</key>      <real> -1.5e2 </real>
    <key>int</key>       <integer>+42</integer>
    <!-- between entries -->
    <key>yes</key>       <true/>
    <key>no</key>        <false></false>
    <key>blob</key>      <data>
        TWFu
        TWE=
    </data>
    <key>when</key>      <date>2024-01-02T03:04:05Z</date>
    <key>list</key>      <array><integer>1</integer><array/><dict/></array>
    <key>inner</key>     <dict><key>k</key><real>2</real></dict>
</dict>
</plist>
)";
    std::string error;
    const std::optional<Value> v = parse(text, &error);
    ASSERT_TRUE(v) << error;
    ASSERT_TRUE(v->isDict());
    EXPECT_EQ(v->dict().size(), 11u);
    // The two numeric references give U+00E9, which is the bytes C3 A9 in UTF-8, and then 'A'. The
    // literal is split because a hex escape takes in all the hex digits that follow it: \xA9A
    // would be read as one escape, too large for a char.
    EXPECT_EQ(v->find("name")->string(),
              "a <b> & \"c\" 'd' \xC3\xA9"
              "A");
    EXPECT_EQ(v->find("cdata")->string(), "<raw> & tail");
    EXPECT_EQ(v->find("empty")->string(), "");
    EXPECT_EQ(v->find("real")->type(), Value::Type::Real);
    EXPECT_EQ(v->find("real")->real(), -150.0);
    EXPECT_EQ(v->find("int")->type(), Value::Type::Integer);
    EXPECT_EQ(v->find("int")->integer(), 42);
    EXPECT_EQ(v->find("int")->number(), 42.0);
    EXPECT_EQ(v->find("name")->number(), std::nullopt);
    EXPECT_TRUE(v->find("yes")->boolean());
    EXPECT_FALSE(v->find("no")->boolean());
    // The line breaks and indentation between the two groups are skipped. TWFu gives "Man", and
    // TWE= gives "Ma", as one padding sign leaves two bytes.
    EXPECT_EQ(v->find("blob")->data(), (std::vector<unsigned char>{'M', 'a', 'n', 'M', 'a'}));
    EXPECT_EQ(v->find("when")->string(), "2024-01-02T03:04:05Z");
    const Value::Array& list = v->find("list")->array();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].integer(), 1);
    EXPECT_TRUE(list[1].isArray() && list[1].array().empty());
    EXPECT_TRUE(list[2].isDict() && list[2].dict().empty());
    EXPECT_EQ(v->find("inner")->find("k")->real(), 2.0);
    EXPECT_EQ(v->find("missing"), nullptr);
}

TEST(Plist, ABareValueNeedsNoPlistElement) {
    const std::optional<Value> v = parse("<array><string>x</string></array>");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->array().at(0).string(), "x");
}

TEST(Plist, Base64) {
    struct Case {
        const char* text;
        std::optional<std::string> decoded;
    };
    // Four characters carry 24 bits, or three bytes. Missing padding is accepted, so TWE decodes
    // like TWE=, but a lone last character holds just 6 bits and cannot fill a byte, which is why
    // T and TWFuT fail. A character after the padding is refused, and so are the - and _ of the
    // URL-safe alphabet.
    const Case cases[] = {
        {"", ""},
        {"TWFu", "Man"},
        {"TWE=", "Ma"},
        {"TQ==", "M"},
        {"TWE", "Ma"},
        {" T W\nFu\r\n\t", "Man"},
        {"+/+/", "\xFB\xFF\xBF"},
        {"T", std::nullopt},
        {"TWFuT", std::nullopt},
        {"TW=a", std::nullopt},
        {"TW!=", std::nullopt},
        {"TW-_", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<std::vector<unsigned char>> got = decodeBase64(c.text);
        // This check must come first and must stop the test, because reading *c.decoded while it
        // is empty is undefined.
        ASSERT_EQ(got.has_value(), c.decoded.has_value()) << c.text;
        if (got) {
            EXPECT_EQ(std::string(got->begin(), got->end()), *c.decoded) << c.text;
        }
    }
}

TEST(Plist, ErrorsNameTheOffset) {
    struct Case {
        std::string text;
        std::string error;
    };
    // Offsets count bytes from the start of the text. For the key without a value, the plist tag
    // takes 7 bytes, the dict tag 6, the key tag 5, the name 1 and the closing key tag 6, so the
    // error is at 25, where the dict closes instead of giving a value. A bad number is reported
    // where the element's text begins, 13 for 1.5x, not at the character at fault.
    const Case cases[] = {
        {"", "offset 0: no root element"},
        {"<!DOCTYPE plist [<!ENTITY a \"b\">]><plist><string>&a;</string></plist>",
         "offset 16: declarations in the document type are not allowed"},
        {"<!DOCTYPE html><plist/>", "offset 14: document type is not plist"},
        {"<!ENTITY a \"b\"><plist/>", "offset 0: declarations are not allowed"},
        {"<!DOCTYPE plist><!DOCTYPE plist><plist/>", "offset 16: second document type"},
        {"<plist><string>&a;</string></plist>", "offset 15: unknown entity"},
        {"<plist><string>&#0;</string></plist>", "offset 15: bad character reference"},
        {"<plist><string>&amp</string></plist>", "offset 15: bad entity reference"},
        {"<html><body/></html>", "offset 0: unknown element <html>"},
        {"<plist/>", "offset 8: empty plist"},
        {"<plist><dict><key>a</key></dict></plist>", "offset 25: key without a value"},
        {"<plist><dict><string>a</string></dict></plist>", "offset 13: expected <key> in <dict>"},
        {"<plist><string>a</str></plist>", "offset 16: expected </string>"},
        {"<plist><string>a", "offset 16: unterminated <string>"},
        {"<plist><real>1.5x</real></plist>", "offset 13: bad <real> value"},
        {"<plist><integer>1.5</integer></plist>", "offset 16: bad <integer> value"},
        {"<plist><data>!!</data></plist>", "offset 13: bad base64 in <data>"},
        {"<plist><string>a</string><string>b</string></plist>", "offset 25: expected </plist>"},
        {"<plist><true/></plist>junk", "offset 22: unexpected data after the root element"},
        {"<plist><dict x=1></dict></plist>", "offset 15: bad attribute"},
        {"<!-- open", "offset 0: unterminated comment"},
        {"<plist>xx</plist>", "offset 7: expected an element"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parse(c.text, &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(Plist, NestingUpToTheLimitIsAccepted) {
    // Builds n arrays, each inside the one before. The plist element around them is not part of n.
    auto nested = [](int n) {
        std::string s = "<plist>";
        for (int i = 0; i < n; ++i) s += "<array>";
        for (int i = 0; i < n; ++i) s += "</array>";
        return s + "</plist>";
    };
    EXPECT_TRUE(parse(nested(64)));
    std::string error;
    EXPECT_FALSE(parse(nested(65), &error));
    EXPECT_NE(error.find("nesting too deep"), std::string::npos) << error;
}

}  // namespace
}  // namespace eng::plist

namespace eng::plist {
namespace {

using formats_test::BinaryList;

TEST(Plist, BinaryListsReadLikeXmlOnes) {
    BinaryList b;
    // add() and ascii() return the number of the new object, which the containers below use as a
    // reference. The high half of a marker byte is the type. For numbers the low half is a power
    // of two: 0x10 is an integer of 2^0 bytes and 0x23 a real of 2^3 bytes.
    const int k1 = b.ascii("maxParticles"), v1 = b.add({0x10, 30});  // 1-byte integer
    const int k2 = b.ascii("particleLifespan"), v2 = b.add({0x23, 0x3F, 0xE0, 0, 0, 0, 0, 0, 0});  // 0.5
    const int k3 = b.ascii("angle"), v3 = b.add({0x22, 0x42, 0xB4, 0, 0});                         // float 90
    const int k4 = b.ascii("textureFileName"), v4 = b.ascii("dot.png");
    // 0x62 is a UTF-16 string of two big-endian units. D83D is half of a surrogate pair and has no
    // UTF-8 form of its own, so it is read as U+FFFD, the bytes EF BF BD.
    const int k5 = b.ascii("name"), v5 = b.add({0x62, 0x00, 0xE9, 0xD8, 0x3D});  // "é" and a lone surrogate
    const int k6 = b.ascii("on"), v6 = b.add({0x09});
    const int k7 = b.ascii("list"),
              v7 = b.add({0xA2, static_cast<unsigned char>(v1), static_cast<unsigned char>(v6)});
    // 0xD7 is a dictionary of seven entries: the seven key references come first, then the seven
    // value references in the same order. Each reference is one byte wide here, hence the casts.
    const int top = b.add(
        {0xD7, static_cast<unsigned char>(k1), static_cast<unsigned char>(k2), static_cast<unsigned char>(k3),
         static_cast<unsigned char>(k4), static_cast<unsigned char>(k5), static_cast<unsigned char>(k6),
         static_cast<unsigned char>(k7), static_cast<unsigned char>(v1), static_cast<unsigned char>(v2),
         static_cast<unsigned char>(v3), static_cast<unsigned char>(v4), static_cast<unsigned char>(v5),
         static_cast<unsigned char>(v6), static_cast<unsigned char>(v7)});
    const std::vector<unsigned char> file = b.finish(top);
    ASSERT_TRUE(isBinary(file));
    std::string error;
    const std::optional<Value> v = parseBinary(file, &error);
    ASSERT_TRUE(v) << error;
    ASSERT_TRUE(v->isDict());
    EXPECT_EQ(v->find("maxParticles")->integer(), 30);
    EXPECT_EQ(v->find("particleLifespan")->real(), 0.5);
    EXPECT_EQ(v->find("angle")->real(), 90.0);
    EXPECT_EQ(v->find("textureFileName")->string(), "dot.png");
    EXPECT_EQ(v->find("name")->string(), "\xC3\xA9\xEF\xBF\xBD");
    EXPECT_TRUE(v->find("on")->boolean());
    ASSERT_EQ(v->find("list")->array().size(), 2u);
    EXPECT_EQ(v->find("list")->array()[0].integer(), 30);

    // Damaged: a reference past the objects, a table past the end, an array holding itself.
    std::vector<unsigned char> bad = file;
    // offsets gives the place where an object starts in the file. Adding 1 skips the array's
    // marker byte, so its first reference is overwritten; 200 is beyond the 15 objects.
    bad[b.offsets[static_cast<std::size_t>(v7)] + 1u] = 200;
    EXPECT_FALSE(parseBinary(bad, &error));
    EXPECT_EQ(error, "binary property list: bad object reference");
    bad = file;
    // The file ends with the position of the offset table, highest byte first, so this changes the
    // lowest part of that position.
    bad[bad.size() - 1] = 250;
    EXPECT_FALSE(parseBinary(bad, &error));
    EXPECT_EQ(error, "binary property list: offset table out of range");
    BinaryList loop;
    // Both references are 0, the number of this array itself. Following them has no natural end,
    // so the depth limit is what stops the reader.
    const int self = loop.add({0xA2, 0, 0});
    EXPECT_FALSE(parseBinary(loop.finish(self), &error));
    EXPECT_EQ(error, "binary property list: nesting too deep");
}

}  // namespace
}  // namespace eng::plist
