// assetgen draws, records and packs every asset of the game:
//   assetgen --out DIR [--threads N] [--locale DIR --languages "fr es ..."]
//                                      DIR/Resources (what the archive holds, as loose files),
//                                      DIR/Bundle (what shows before unpacking), DIR/resources.zip;
//                                      the praise and the help film in English and in every
//                                      language whose catalogue lies in the locale folder
//   assetgen --contact-sheet FILE.png  every category's thumbnails on one sheet
//   assetgen --park-preview FILE.png   the park with every sprite placed as the play area places it
//   assetgen --family-sheet FILE.png   the children's animal badges and the earlier parks' pictures
//   assetgen --dusk-preview FILE.png   the resting scene: the park at dusk
//   assetgen --icon FILE.png SIZE      the application icon, SIZE x SIZE pixels
// The archive password comes from the environment variable VERDALO_ARCHIVE_PASSWORD.

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>

#include "archive/Archive.h"
#include "font/Font.h"
#include "jobs/TaskPool.h"
#include "language/Languages.h"
#include "pictures/Icon.h"
#include "pictures/Pictures.h"
#include "sound/Sounds.h"
#include "video/HelpVideo.h"
#include "video/Storyboard.h"

namespace {

namespace fs = std::filesystem;

const char* const kPasswordVariable = "VERDALO_ARCHIVE_PASSWORD";

int usage() {
    std::cerr << "usage: assetgen --out DIR [--threads N] [--locale DIR --languages \"CODE ...\"]\n"
                 "       assetgen --contact-sheet FILE.png\n"
                 "       assetgen --park-preview FILE.png\n"
                 "       assetgen --family-sheet FILE.png\n"
                 "       assetgen --dusk-preview FILE.png\n"
                 "       assetgen --icon FILE.png SIZE\n";
    return 2;
}

// Takes the password out of the environment, so that no program started later can see it.
std::string takePassword() {
    const char* value = std::getenv(kPasswordVariable);
    std::string password = value ? value : "";
    unsetenv(kPasswordVariable);
    return password;
}

bool makeFreshDirectory(const fs::path& directory) {
    std::error_code error;
    fs::remove_all(directory, error);
    if (!error) fs::create_directories(directory, error);
    if (!error) return true;
    std::cerr << "assetgen: cannot make " << directory.string() << ": " << error.message() << "\n";
    return false;
}

class Stopwatch final {
public:
    double lap() {
        const auto now = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(now - start_).count();
        start_ = now;
        return seconds;
    }

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// The languages with their texts and voices, English first; written to
// praise_voices.txt beside the archive as "code voice" lines ("-" for none).
std::vector<assetgen::Language> loadLanguages(const std::string& localeDir, const std::string& codes,
                                              const fs::path& out, const fs::path& work) {
    std::vector<std::string> list;
    std::istringstream words(codes);
    for (std::string code; words >> code;) list.push_back(code);
    std::vector<assetgen::TextKey> keys = assetgen::praiseKeys();
    for (const assetgen::TextKey& key : assetgen::Storyboard::textKeys()) keys.push_back(key);
    std::vector<assetgen::Language> languages = assetgen::loadLanguages(localeDir, list, keys);
    std::ofstream voices(out / "praise_voices.txt");
    for (assetgen::Language& language : languages) {
        language.voice = assetgen::espeakVoice(language.code.empty() ? "en_US" : language.code, work.string());
        voices << (language.code.empty() ? "en" : language.code) << " "
               << (language.voice.empty() ? "-" : language.voice) << "\n";
    }
    return languages;
}

int generate(const fs::path& out, int threads, const std::string& localeDir, const std::string& codes) {
    const std::string password = takePassword();
    if (password.empty()) {
        std::cerr << "assetgen: " << kPasswordVariable << " is not set\n";
        return 1;
    }
    const fs::path resources = out / "Resources", bundle = out / "Bundle", work = out / "assetgen-work";
    const fs::path archive = out / "resources.zip";
    std::error_code error;
    fs::remove(archive, error);
    if (!makeFreshDirectory(resources) || !makeFreshDirectory(bundle) || !makeFreshDirectory(work)) return 1;

    const std::vector<assetgen::Language> languages = loadLanguages(localeDir, codes, out, work);
    Stopwatch stopwatch;
    if (!assetgen::generatePictures(resources.string(), bundle.string(), threads)) return 1;
    const double pictureSeconds = stopwatch.lap();

    assetgen::TaskPool pool(threads);
    for (const assetgen::Language& language : languages)
        pool.add(language.fileName("help_video.mp4"),
                 [&] { return assetgen::makeHelpVideo(resources.string(), work.string(), language); });
    assetgen::addSoundTasks(pool, resources.string(), work.string(), languages);
    pool.add("FRAHV.TTF", [&] { return assetgen::installFont(resources.string()); });
    if (!pool.run()) return 1;
    const double mediaSeconds = stopwatch.lap();

    if (!assetgen::packArchive(resources.string(), archive.string(), password)) return 1;
    const double archiveSeconds = stopwatch.lap();
    fs::remove_all(work, error);
    std::cout << std::fixed << std::setprecision(1) << "assetgen: pictures " << pictureSeconds
              << " s, sounds and video " << mediaSeconds << " s, archive " << archiveSeconds << " s ("
              << fs::file_size(archive, error) / 1024 << " KiB), " << threads << " threads\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // A failed encoder closes its pipe; the write then reports it instead of killing the tool.
    std::signal(SIGPIPE, SIG_IGN);
    std::string out, localeDir, codes;
    int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const bool hasValue = i + 1 < argc;
        if (option == "--contact-sheet" && hasValue) return assetgen::writeContactSheet(argv[i + 1]) ? 0 : 1;
        if (option == "--park-preview" && hasValue) return assetgen::writeParkPreview(argv[i + 1]) ? 0 : 1;
        if (option == "--family-sheet" && hasValue) return assetgen::writeFamilySheet(argv[i + 1]) ? 0 : 1;
        if (option == "--dusk-preview" && hasValue) return assetgen::writeDuskPreview(argv[i + 1]) ? 0 : 1;
        if (option == "--icon" && i + 2 < argc) return assetgen::writeIcon(argv[i + 1], std::atoi(argv[i + 2])) ? 0 : 1;
        if (option == "--out" && hasValue) {
            out = argv[++i];
        } else if (option == "--locale" && hasValue) {
            localeDir = argv[++i];
        } else if (option == "--languages" && hasValue) {
            codes = argv[++i];
        } else if (option == "--threads" && hasValue) {
            threads = std::atoi(argv[++i]);
            if (threads < 1) return usage();
        } else {
            return usage();
        }
    }
    return out.empty() ? usage() : generate(out, threads, localeDir, codes);
}
