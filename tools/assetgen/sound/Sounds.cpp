/*
 * Gathers the recipes of the music, the praise and the effects and queues each as a task that runs
 * its commands in turn.
 */
#include "sound/Sounds.h"

#include "jobs/Process.h"
#include "jobs/TaskPool.h"
#include "sound/Music.h"

namespace assetgen {
namespace {

// Stops at the first failing command, as later ones need its output. A recipe without commands
// counts as a failure, so a song whose score does not add up is reported and not passed over.
bool runRecipe(const SoundRecipe& recipe, const std::string& workDir) {
    if (recipe.commands.empty()) return false;
    for (size_t i = 0; i < recipe.commands.size(); ++i) {
        // One log per command, such as "btn.mp3.0.log" for the first.
        const std::string log = workDir + "/" + recipe.fileName + "." + std::to_string(i) + ".log";
        if (!runProgram(recipe.commands[i], log)) return false;
    }
    return true;
}

}  // namespace

void addSoundTasks(TaskPool& pool, const std::string& resourcesDir, const std::string& workDir,
                   const std::vector<Language>& languages) {
    std::vector<SoundRecipe> recipes;
    for (const Song& song : songs())
        recipes.push_back({song.fileName, songCommands(song, workDir, resourcesDir + "/" + song.fileName)});
    for (SoundRecipe& recipe : voiceRecipes(workDir, resourcesDir, languages)) recipes.push_back(std::move(recipe));
    for (SoundRecipe& recipe : effectRecipes(workDir, resourcesDir)) recipes.push_back(std::move(recipe));
    for (SoundRecipe& recipe : recipes) {
        // Copied first, because the capture below moves the recipe away.
        const std::string name = recipe.fileName;
        // The task owns its recipe and folder name, as the local list is gone once this function
        // returns.
        pool.add(name, [recipe = std::move(recipe), workDir] { return runRecipe(recipe, workDir); });
    }
}

}  // namespace assetgen
