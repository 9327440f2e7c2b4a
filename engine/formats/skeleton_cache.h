#pragma once

#include <memory>
#include <string>

#include "engine/formats/atlas.h"
#include "engine/formats/skeleton_data.h"

/// Skeleton files read once and shared by every character made from them, for as long as one lives.
/// A file that cannot be read gives null (and is reported, as by its loader). Main thread only.
namespace eng::skeletons {

std::shared_ptr<const SkeletonData> data(const std::string& name, float scale);
std::shared_ptr<const Atlas> atlas(const std::string& name);

}  // namespace eng::skeletons
