#pragma once
// The desktop's side of the host contract: the host methods the game calls by name and signature
// (getCashPath, unzipResources, hideMoreButton, OpenURL, saveImageToLibrary), registered into the
// in-process host glue, and the two callbacks through which the host answers.

#include <functional>
#include <string>

namespace desktop {

struct DesktopHostSettings {
    std::function<void(bool success)> unzipFinished;    // the game's nativeUnzipCallBack
    std::function<void(bool success)> imageDownloaded;  // the game's nativeImageDownloaded
    std::string archivePath;                            // "": resources.zip beside the binary, else in the share folder
    std::string writableFolder;                         // "": the engine's writable folder
};

// Installs a fresh in-process host glue holding every host method (a host installed before is
// shut down first). unzipFinished is called on the unpacking worker's thread.
void installDesktopHost(DesktopHostSettings settings);
// Waits for the unpacking worker and for the helpers that open links, then removes the host
// methods from the glue.
void shutdownDesktopHost();

}  // namespace desktop
