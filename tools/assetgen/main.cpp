// assetgen draws, records and packs every asset of the game:
//   assetgen --out DIR [--threads N]   DIR/Resources (what the archive holds, as loose files),
//                                      DIR/Bundle (what shows before unpacking), DIR/resources.zip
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
#include <iomanip>
#include <iostream>
#include <string>
#include <system_error>
#include <thread>

#include "archive/Archive.h"
#include "font/Font.h"
#include "jobs/TaskPool.h"
#include "pictures/Icon.h"
#include "pictures/Pictures.h"
#include "sound/Sounds.h"
#include "video/HelpVideo.h"

namespace {

namespace fs = std::filesystem;

const char* const kPasswordVariable = "VERDALO_ARCHIVE_PASSWORD";

int usage() {
    std::cerr << "usage: assetgen --out DIR [--threads N]\n"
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

int generate(const fs::path& out, int threads) {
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

    Stopwatch stopwatch;
    if (!assetgen::generatePictures(resources.string(), bundle.string(), threads)) return 1;
    const double pictureSeconds = stopwatch.lap();

    assetgen::TaskPool pool(threads);
    pool.add("help_video.mp4", [&] { return assetgen::makeHelpVideo(resources.string(), work.string()); });
    assetgen::addSoundTasks(pool, resources.string(), work.string());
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
    std::string out;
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
        } else if (option == "--threads" && hasValue) {
            threads = std::atoi(argv[++i]);
            if (threads < 1) return usage();
        } else {
            return usage();
        }
    }
    return out.empty() ? usage() : generate(out, threads);
}
