#pragma once
// The game's one door to the world outside the engine: the host application's static methods,
// the saved design in the user-defaults store, and the analytics service.

#include <atomic>
#include <string>

#include "engine/platform/UserDefault.h"

// Changes of the current child's saved design that belong together (a category's variant over all
// its linked categories, its tint over them, a reset of the whole park): saved as one, so the
// store holds all of them or none of them, and while it cannot take them they wait together.
class DesignChanges {
public:
    DesignChanges& itemNumber(int category, int variant);
    DesignChanges& huePercentage(int category, float percentage);
    // On storage before it returns, or waiting in the store's memory with everything else.
    void save() const;

private:
    engine::UserDefault::Changes _changes;
};

class NativeInterface {
public:
    NativeInterface() = delete;

    // Folder into which the host unpacks the resource archive; "" when the host lacks the method.
    static std::string getCashPath();
    // Asks the host to unpack the resource archive into getCashPath(); the host answers later
    // through nativeUnzipCallBack.
    static void unzipResources(const std::string& password);
    static void hideMoreButton();
    static void OpenURL(const std::string& link);
    // The host copies `picture` (a file of the writable folder: the child's last picture,
    // children::pictureFile) into the photo gallery under a name carrying `child` (its animal,
    // children::albumName), and answers through nativeImageDownloaded, at once or later. A host
    // that takes no names copies "my_image.jpg", so it is asked for that picture only. False when
    // the host has no gallery for the picture (the method is missing): nothing was asked and no
    // answer comes.
    static bool SaveImageToGallery(const std::string& picture, const std::string& child);

    // Saved design of the current child's park (children::currentChild): "ItemNo%d" holds a
    // category's variant, "ItemNoHUE%d" its hue percentage, under the child's keys
    // (children::childKey); absent keys read 0. Every write is flushed before the call returns; a
    // change of several keys goes through DesignChanges.
    static int GetItemNumber(int category);
    static void SetItemNumber(int category, int variant);
    static float GetHUEPercentage(int category);
    static void SetHUEPercentage(int category, float percentage);

    // Reports the screen the player is on; the name is also its screen class.
    static void GASetScreen(const std::string& name);
};

// 1: the host reported a failed unpacking that the splash has not consumed yet.
extern std::atomic<int> zipFailedFlag;

// The host's answer about the picture last handed to SaveImageToGallery.
enum class GalleryAnswer { Awaited, Copied, Failed };
// The answer given since the last SaveImageToGallery (Awaited while there is none); taking it
// clears it. Safe against nativeImageDownloaded on another thread.
GalleryAnswer takeGalleryAnswer();

// Called by the host, from any thread.
// true: zipFlag = 1 (the splash moves on); false: zipFailedFlag = 1 (the splash offers a retry).
void nativeUnzipCallBack(bool success);
// Records the answer for takeGalleryAnswer; false also shows the platform's message box about the
// failed picture.
void nativeImageDownloaded(bool success);
