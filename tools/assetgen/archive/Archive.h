#pragma once

#include <string>

namespace assetgen {

// Packs every file below resourcesDir into zipFile as "Resources/<path>", each entry encrypted
// with AES-256 under the password and stamped with one fixed time. Pictures, sounds and the
// video are stored as they are (they are compressed already); the rest is deflated.
bool packArchive(const std::string& resourcesDir, const std::string& zipFile, const std::string& password);

}  // namespace assetgen
