/*
 * Vets a web link and hands it to the desktop's browser through xdg-open. openLink runs the check
 * first, starts the program on the calling thread and leaves the wait for its exit status to a
 * returned thread, so the caller is not held up. Both failure paths end in the same message box.
 */
#include "host/desktop/Links.h"

#include <strings.h>

#include <cerrno>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/locale/Catalogue.h"
#include "engine/platform/Device.h"
#include "host/desktop/Process.h"

namespace desktop {

namespace {

const char* const kNotOpenedTitle = N_("More apps");
const char* const kNotOpenedMessage = N_("The page could not be opened. Please check that a web browser is installed.");

size_t schemeLength(const std::string& link) {
    for (const char* scheme : {"https://", "http://"}) {
        size_t length = std::char_traits<char>::length(scheme);
        if (link.size() > length && strncasecmp(link.c_str(), scheme, length) == 0) return length;
    }
    return 0;
}

bool hasBlankOrControl(const std::string& link) {
    // Read as unsigned, the bytes of UTF-8 text are 0x80 and above; as a signed char they would be
    // negative and pass for controls.
    for (unsigned char c : link)
        if (c <= 0x20 || c == 0x7f) return true;
    return false;
}

void sayNotOpened() {
    engine::Device::showMessageBox(engine::i18n::tr(kNotOpenedMessage), engine::i18n::tr(kNotOpenedTitle));
}

}  // namespace

bool isOpenableLink(const std::string& link) {
    size_t start = schemeLength(link);
    if (start == 0 || hasBlankOrControl(link)) return false;
    char first = link[start];
    return first != '/' && first != '?' && first != '#';
}

std::thread openLink(const std::string& link) {
    if (!isOpenableLink(link)) {
        engine::log("OpenURL: refused \"%s\": only http and https links open", link.c_str());
        return {};
    }
    pid_t pid = spawnProgram({"xdg-open", link});
    if (pid < 0) {
        engine::log("OpenURL: cannot start xdg-open: %s", std::strerror(errno));
        sayNotOpened();
        return {};
    }
    // The caller must join or detach this thread: destroying a joinable std::thread terminates the
    // process.
    return std::thread([pid] {
        int status = waitForProgram(pid);
        if (status == 0) return;
        engine::log("OpenURL: xdg-open ended with status %d", status);
        sayNotOpened();
    });
}

}  // namespace desktop
