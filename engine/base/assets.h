#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng::assets {

/// The folder asset names are looked up in.
void setRoot(std::string root);
const std::string& root();

/// The path of an asset by its name. Names are plain file names: one with a path separator or a
/// parent reference is refused, so content can never reach outside the assets folder.
std::optional<std::string> path(std::string_view name);

/// The whole file, or nothing (and one missing-asset report naming the file and why).
std::optional<std::vector<unsigned char>> read(std::string_view name);

}  // namespace eng::assets
