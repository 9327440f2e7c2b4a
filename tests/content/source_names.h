#pragma once

#include <filesystem>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// The string literals of C++ source text, in order, as written (escapes are not decoded). Comments and
/// character literals are skipped, so a quote inside them does not start a string; raw strings are read
/// to their closing delimiter.
std::vector<std::string> stringLiterals(std::string_view source);

/// The string literals of every C++ file (.cpp, .h) under each of `dirs` below `root`; a folder that does
/// not exist yet contributes nothing.
std::vector<std::string> literalsUnder(const std::filesystem::path& root,
                                       std::span<const std::string_view> dirs);

/// A printf pattern the code formats asset names with, and the numbers it is formatted with.
struct NamePattern {
    std::string_view pattern;
    int first = 0, last = 0;
};

/// What the code asks the content for, read from its literals.
struct NamesAsked {
    std::set<std::string> files;            ///< plain names (.png, .mp3, .plist), patterns expanded
    std::set<std::string> skeletons;        ///< skeleton names (each a .json and an .atlas)
    std::set<std::string> animations;       ///< "Idle_..." and "Walk_..." literals
    std::set<std::string> unknownPatterns;  ///< "%d" names that `patterns` does not list
};

/// Sorts literals into the names above. A skeleton is a name ending in "_Char", perhaps numbered (the
/// characters' naming). A literal with "%d" that ends like a file name or looks like a name (letters,
/// digits, '_', '.', '%' only) must be in `patterns`; other "%d" literals are messages and are ignored.
NamesAsked namesAsked(std::span<const std::string> literals, std::span<const NamePattern> patterns);
