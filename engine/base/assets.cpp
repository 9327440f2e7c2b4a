/*
 * Maps plain asset names to paths under one process-wide root folder and reads whole files from
 * there. read() goes through path(), so a refused name never reaches the file system, and either
 * kind of failure is reported before nothing is returned.
 */
#include "engine/base/assets.h"

#include <fstream>
#include <iterator>

#include "engine/base/log.h"

namespace eng::assets {
namespace {
std::string& rootRef() {
    static std::string r = ".";
    return r;
}
}  // namespace

void setRoot(std::string r) {
    rootRef() = std::move(r);
}
const std::string& root() {
    return rootRef();
}

std::optional<std::string> path(std::string_view name) {
    if (name.empty() || name.find('/') != std::string_view::npos ||
        name.find('\\') != std::string_view::npos || name == "." || name == "..") {
        return std::nullopt;
    }
    return rootRef() + "/" + std::string(name);
}

std::optional<std::vector<unsigned char>> read(std::string_view name) {
    const auto p = path(name);
    if (!p) {
        log::missingAsset(name, "not a plain asset name");
        return std::nullopt;
    }
    std::ifstream in(*p, std::ios::binary);
    if (!in) {
        log::missingAsset(name, "cannot be opened");
        return std::nullopt;
    }
    // An empty file yields an empty vector, which callers can tell apart from a failed read.
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace eng::assets
