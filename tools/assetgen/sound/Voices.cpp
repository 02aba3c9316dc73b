#include "engine/locale/Catalogue.h"
#include "language/Languages.h"
#include "sound/Sounds.h"
#include "sound/SoxTrack.h"
#include "sound/Speech.h"

namespace assetgen {

namespace {

// The praise the game says now and then when the player picks a variant: the English file name
// (the game's asset name) and the words, which every language speaks in its own.
struct Praise {
    const char* file;
    TextKey words;
};
const Praise kPraise[] = {
    // TRANSLATORS: praise spoken to a small child who has just changed a part of the park: short,
    // warm words a parent would say. espeak-ng speaks them; write Japanese in kana.
    {"Awesome.mp3", {"praise", NC_("praise", "Awesome!")}},
    {"Excellent.mp3", {"praise", NC_("praise", "Excellent!")}},
    {"Fantabulous.mp3", {"praise", NC_("praise", "Fantabulous!")}},
    {"Great.mp3", {"praise", NC_("praise", "Great!")}},
    {"Incredible.mp3", {"praise", NC_("praise", "Incredible!")}},
    {"Keep it up.mp3", {"praise", NC_("praise", "Keep it up!")}},
    {"Lovely.mp3", {"praise", NC_("praise", "Lovely!")}},
    {"Marvellous.mp3", {"praise", NC_("praise", "Marvellous!")}},
    {"Outstanding.mp3", {"praise", NC_("praise", "Outstanding!")}},
    {"Superb.mp3", {"praise", NC_("praise", "Superb!")}},
    {"Very Good.mp3", {"praise", NC_("praise", "Very Good!")}},
    {"Wonderful.mp3", {"praise", NC_("praise", "Wonderful!")}},
};

}  // namespace

std::vector<TextKey> praiseKeys() {
    std::vector<TextKey> keys;
    for (const Praise& praise : kPraise) keys.push_back(praise.words);
    return keys;
}

// Every language with a voice says every praise; a language without one gets no files, and the
// game then says nothing rather than English words.
std::vector<SoundRecipe> voiceRecipes(const std::string& workDir, const std::string& resourcesDir,
                                      const std::vector<Language>& languages) {
    std::vector<SoundRecipe> recipes;
    for (const Language& language : languages) {
        if (language.voice.empty()) continue;
        for (const Praise& praise : kPraise) {
            const std::string fileName = language.fileName(praise.file);
            const std::string raw = workDir + "/" + fileName + ".raw.wav", clip = workDir + "/" + fileName + ".wav";
            recipes.push_back({fileName,
                               {speak(language.text(praise.words), raw, language.voice), polishSpeech(raw, clip),
                                lame(clip, resourcesDir + "/" + fileName, 64)}});
        }
    }
    return recipes;
}

}  // namespace assetgen
