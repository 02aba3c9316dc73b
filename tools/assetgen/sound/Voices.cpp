/*
 * Builds one recipe per praise phrase: speak it, polish the recording, encode it at 64 kbit/s.
 * Each command reads the file written by the one before, so their order is fixed.
 */
#include "sound/Sounds.h"
#include "sound/SoxTrack.h"
#include "sound/Speech.h"

namespace assetgen {

// The praise voices, spoken now and then when the player picks a variant.
std::vector<SoundRecipe> voiceRecipes(const std::string& workDir, const std::string& resourcesDir) {
    // Each phrase is both the spoken text and the MP3's name, so changing one renames its file.
    static const char* const kPraise[] = {"Awesome", "Excellent",  "Fantabulous", "Great",  "Incredible", "Keep it up",
                                          "Lovely",  "Marvellous", "Outstanding", "Superb", "Very Good",  "Wonderful"};
    std::vector<SoundRecipe> recipes;
    for (const char* praise : kPraise) {
        const std::string fileName = std::string(praise) + ".mp3";
        const std::string raw = workDir + "/" + fileName + ".raw.wav", clip = workDir + "/" + fileName + ".wav";
        // The exclamation mark goes to the speech only, not into the file name.
        recipes.push_back({fileName,
                           {speak(std::string(praise) + "!", raw), polishSpeech(raw, clip),
                            lame(clip, resourcesDir + "/" + fileName, 64)}});
    }
    return recipes;
}

}  // namespace assetgen
