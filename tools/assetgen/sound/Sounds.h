#pragma once

#include <string>
#include <vector>

#include "language/Languages.h"

namespace assetgen {

class TaskPool;

// One MP3 of the game and the commands that make it, run in order in a work folder.
struct SoundRecipe {
    std::string fileName;
    std::vector<std::vector<std::string>> commands;
};

std::vector<SoundRecipe> effectRecipes(const std::string& workDir, const std::string& resourcesDir);
// The praise in every language that has a voice.
std::vector<SoundRecipe> voiceRecipes(const std::string& workDir, const std::string& resourcesDir,
                                      const std::vector<Language>& languages);
// The praise's texts, to load from the catalogues.
std::vector<TextKey> praiseKeys();

// Adds one task per sound (music loops first, as they take longest) that writes the MP3 into
// resourcesDir; intermediate files go to workDir.
void addSoundTasks(TaskPool& pool, const std::string& resourcesDir, const std::string& workDir,
                   const std::vector<Language>& languages);

}  // namespace assetgen
