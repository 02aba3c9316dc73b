#pragma once

#include <string>
#include <vector>

namespace assetgen {

class TaskPool;

// One MP3 of the game and the commands that make it, run in order in a work folder.
struct SoundRecipe {
    std::string fileName;
    std::vector<std::vector<std::string>> commands;
};

std::vector<SoundRecipe> effectRecipes(const std::string& workDir, const std::string& resourcesDir);
std::vector<SoundRecipe> voiceRecipes(const std::string& workDir, const std::string& resourcesDir);

// Adds one task per sound (music loops first, as they take longest) that writes the MP3 into
// resourcesDir; intermediate files go to workDir.
void addSoundTasks(TaskPool& pool, const std::string& resourcesDir, const std::string& workDir);

}  // namespace assetgen
