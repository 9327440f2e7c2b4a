/*
 * Finds the asset names that C++ sources ask for, working on their text alone. literalsUnder
 * gathers the files and passes the text of each to stringLiterals, a single-pass scanner;
 * namesAsked then takes the resulting list, tests each literal against the naming rules at the top
 * and sorts it into sets, expanding numbered patterns on the way. Nothing is kept between calls,
 * so tests can run a stage by itself on made-up input.
 */
#include "source_names.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>

namespace {

// The string must be strictly longer than the ending, so one with nothing before it does not
// count: ".png" is no file name.
bool endsWith(std::string_view s, std::string_view end) {
    return s.size() > end.size() && s.substr(s.size() - end.size()) == end;
}

bool isFileName(std::string_view s) {
    return endsWith(s, ".png") || endsWith(s, ".mp3") || endsWith(s, ".plist");
}

// "QRV_120521_MS_Char", "QRV_120521_Char2": a skeleton name ends in "_Char", perhaps numbered.
bool isSkeletonName(std::string_view s) {
    // Trailing digits are cut before the ending is compared: "X_Char2" becomes "X_Char". For a
    // string of digits only, npos + 1 wraps to 0 and leaves an empty view, which fails.
    return endsWith(s.substr(0, s.find_last_not_of("0123456789") + 1), "_Char");
}

bool looksLikeName(std::string_view s) {
    const bool allNameChars = std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '.' || c == '%';
    });
    const bool hasLetter = std::any_of(
        s.begin(), s.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; });
    return allNameChars && hasLetter;
}

// Needs a "%d" in the pattern, which namesAsked has checked before calling. Replaces the first one
// and keeps what follows: "QRV_120521_CommonVSkeleton%d1.png" with 2 gives
// "QRV_120521_CommonVSkeleton21.png".
std::string expand(std::string_view pattern, int n) {
    const auto at = pattern.find("%d");
    return std::string(pattern.substr(0, at)) + std::to_string(n) + std::string(pattern.substr(at + 2));
}

void addName(NamesAsked& names, std::string name) {
    if (isSkeletonName(name)) {
        names.skeletons.insert(std::move(name));
    } else if (isFileName(name)) {
        names.files.insert(std::move(name));
    }
}

}  // namespace

std::vector<std::string> stringLiterals(std::string_view src) {
    std::vector<std::string> out;
    std::size_t i = 0;
    auto skipQuoted = [&](char quote) {  // i at the opening quote; leaves i past the closing one
        // A backslash steps over two characters, so an escaped quote does not close the string; a
        // newline ends it as well, which confines an unclosed quote to its line.
        const std::size_t start = ++i;
        while (i < src.size() && src[i] != quote && src[i] != '\n') i += src[i] == '\\' ? 2 : 1;
        const std::size_t end = std::min(i, src.size());
        ++i;
        return src.substr(start, end - start);
    };
    while (i < src.size()) {
        const char c = src[i];
        const char prev = i > 0 ? src[i - 1] : ' ';
        if (src.substr(i, 2) == "//") {
            i = src.find('\n', i);
            if (i == std::string_view::npos) break;
        } else if (src.substr(i, 2) == "/*") {
            i = src.find("*/", i + 2);
            if (i == std::string_view::npos) break;
            i += 2;
        } else if (c == 'R' && i + 1 < src.size() && src[i + 1] == '"') {
            // The delimiter lies between the quote and the parenthesis. For R"x(raw "q")x" the
            // parenthesis is at i + 3, the delimiter is "x" and the text ends at )x", so the inner
            // quotes are passed over.
            const std::size_t open = src.find('(', i + 2);
            if (open == std::string_view::npos) break;
            std::string close(1, ')');
            close.append(src.substr(i + 2, open - i - 2));
            close.push_back('"');
            const std::size_t end = src.find(close, open + 1);
            if (end == std::string_view::npos) break;
            out.emplace_back(src.substr(open + 1, end - open - 1));
            i = end + close.size();
        } else if (c == '"') {
            out.emplace_back(skipQuoted('"'));
        } else if (c == '\'' && !(prev >= '0' && prev <= '9')) {  // not a digit separator
            skipQuoted('\'');
        } else {
            ++i;
        }
    }
    return out;
}

std::vector<std::string> literalsUnder(const std::filesystem::path& root,
                                       std::span<const std::string_view> dirs) {
    std::vector<std::filesystem::path> files;
    for (const auto dir : dirs) {
        // recursive_directory_iterator would throw on a missing folder.
        if (!std::filesystem::is_directory(root / dir)) continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / dir)) {
            const auto ext = entry.path().extension();
            if (entry.is_regular_file() && (ext == ".cpp" || ext == ".h")) files.push_back(entry.path());
        }
    }
    // Directory order is unspecified; sorting by path gives the literals a stable order.
    std::sort(files.begin(), files.end());
    std::vector<std::string> out;
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (auto& literal : stringLiterals(text)) out.push_back(std::move(literal));
    }
    return out;
}

NamesAsked namesAsked(std::span<const std::string> literals, std::span<const NamePattern> patterns) {
    NamesAsked names;
    for (const auto& literal : literals) {
        // Tested first, so an animation name is stored as written and is not looked up in the
        // patterns.
        if (literal.starts_with("Idle_") || literal.starts_with("Walk_")) {
            names.animations.insert(literal);
        } else if (literal.find("%d") == std::string::npos) {
            addName(names, literal);
        } else if (isFileName(literal) || looksLikeName(literal)) {
            const auto known = std::find_if(patterns.begin(), patterns.end(),
                                            [&](const NamePattern& p) { return p.pattern == literal; });
            if (known == patterns.end()) {
                names.unknownPatterns.insert(literal);
                continue;
            }
            for (int n = known->first; n <= known->last; ++n) addName(names, expand(literal, n));
        }
    }
    return names;
}
