#pragma once

#include <functional>
#include <string>
#include <vector>

namespace assetgen {

// One output file and how to write it into a folder.
struct FileJob {
    std::string file;
    std::function<bool(const std::string& dir)> write;
};

// The particle property lists with their textures.
std::vector<FileJob> particleJobs();
// The butterfly and confetti skeletons: json, atlas and page image each.
std::vector<FileJob> skeletonJobs();

bool writeText(const std::string& path, const std::string& text);

}  // namespace assetgen
