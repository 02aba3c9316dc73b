#include "host/desktop/Links.h"

#include <strings.h>

namespace desktop {

namespace {

size_t schemeLength(const std::string& link) {
    for (const char* scheme : {"https://", "http://"}) {
        size_t length = std::char_traits<char>::length(scheme);
        if (link.size() > length && strncasecmp(link.c_str(), scheme, length) == 0) return length;
    }
    return 0;
}

bool hasBlankOrControl(const std::string& link) {
    for (unsigned char c : link)
        if (c <= 0x20 || c == 0x7f) return true;
    return false;
}

}  // namespace

bool isOpenableLink(const std::string& link) {
    size_t start = schemeLength(link);
    if (start == 0 || hasBlankOrControl(link)) return false;
    char first = link[start];
    return first != '/' && first != '?' && first != '#';
}

}  // namespace desktop
