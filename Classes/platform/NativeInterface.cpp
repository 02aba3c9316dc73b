/*
 * Turns the game's requests into host calls picked by method name and signature, and keeps the
 * current child's design in the user-defaults store. The host's answers arrive through two free
 * functions, which leave them in atomics for the game to pick up later. Design writes go through
 * DesignChanges, the single setters being batches of one.
 */
#include "platform/NativeInterface.h"

#include "Globals.h"
#include "children/Family.h"
#include "engine/base/Log.h"
#include "engine/hostglue/HostGlue.h"
#include "engine/locale/Catalogue.h"
#include "engine/platform/Device.h"
#include "engine/platform/UserDefault.h"
#include "platform/GameServices.h"

std::atomic<int> zipFailedFlag{0};

namespace {

// The host method signatures, in the host activity's own notation.
const char* const kNoArgumentsString = "()Ljava/lang/String;";
// The parentheses hold the argument types and the V after them means no result; the text has to
// match the host's method exactly.
const char* const kStringArgumentVoid = "(Ljava/lang/String;)V";
const char* const kNoArgumentsVoid = "()V";
const char* const kTwoStringsVoid = "(Ljava/lang/String;Ljava/lang/String;)V";

const char* const kSinglePicture = "my_image.jpg";

const char* const kImageProblemMessage =
    N_("There is some problem in downloading the Image. Please try after some time.");

std::atomic<GalleryAnswer> galleryAnswer{GalleryAnswer::Awaited};

// Drops the glue's result, so a failed call goes unnoticed here. SaveImageToGallery needs that
// result and calls the glue directly.
void callHost(const char* method, const char* signature, const std::vector<std::string>& args = {}) {
    engine::HostGlue::getInstance()->callStaticVoid(method, signature, args);
}

// The child is looked up when the key is built, so a DesignChanges writes to the child who was
// current at itemNumber, even if another is current by save().
std::string itemKey(int category) { return children::currentChildKey(children::kVariantKey, category); }
std::string hueKey(int category) { return children::currentChildKey(children::kTintKey, category); }

}  // namespace

std::string NativeInterface::getCashPath() {
    std::string path;
    if (!engine::HostGlue::getInstance()->callStaticString("getCashPath", kNoArgumentsString, {}, path)) return {};
    return path;
}

void NativeInterface::unzipResources(const std::string& password) {
    callHost("unzipResources", kStringArgumentVoid, {password});
}

void NativeInterface::hideMoreButton() { callHost("hideMoreButton", kNoArgumentsVoid); }

void NativeInterface::OpenURL(const std::string& link) {
    engine::log("%s, str : %s", "OpenURL", link.c_str());
    callHost("OpenURL", kStringArgumentVoid, {link});
}

bool NativeInterface::SaveImageToGallery(const std::string& picture, const std::string& child) {
    // Cleared first: a host may answer before the call returns.
    galleryAnswer = GalleryAnswer::Awaited;
    auto* host = engine::HostGlue::getInstance();
    // Success here ends the request, so the host is not asked twice. For any other picture the &&
    // below stops before the second call.
    if (host->callStaticVoid("saveImageToLibrary", kTwoStringsVoid, {picture, child})) return true;
    // A host that knows one park only copies "my_image.jpg": the first child's picture.
    return picture == kSinglePicture && host->callStaticVoid("saveImageToLibrary", kNoArgumentsVoid, {});
}

int NativeInterface::GetItemNumber(int category) {
    return engine::UserDefault::getInstance()->getIntegerForKey(itemKey(category).c_str(), 0);
}

void NativeInterface::SetItemNumber(int category, int variant) { DesignChanges().itemNumber(category, variant).save(); }

float NativeInterface::GetHUEPercentage(int category) {
    return engine::UserDefault::getInstance()->getFloatForKey(hueKey(category).c_str(), 0.0f);
}

void NativeInterface::SetHUEPercentage(int category, float percentage) {
    DesignChanges().huePercentage(category, percentage).save();
}

DesignChanges& DesignChanges::itemNumber(int category, int variant) {
    _changes.setInteger(itemKey(category).c_str(), variant);
    return *this;
}

DesignChanges& DesignChanges::huePercentage(int category, float percentage) {
    _changes.setFloat(hueKey(category).c_str(), percentage);
    return *this;
}

// The batch is not emptied, so a second save() on the same object hands over the same values
// again.
void DesignChanges::save() const {
    auto* store = engine::UserDefault::getInstance();
    store->save(_changes);
    store->flush();
}

void NativeInterface::GASetScreen(const std::string& name) { GameServices::analytics().setCurrentScreen(name, name); }

// Neither branch clears the other flag: a failure followed by a successful retry leaves both at 1
// unless the reader reset zipFailedFlag in between.
void nativeUnzipCallBack(bool success) {
    if (success)
        zipFlag = 1;
    else
        zipFailedFlag = 1;
}

// Reading and clearing are one atomic step; with two, an answer landing between them would be
// lost.
GalleryAnswer takeGalleryAnswer() { return galleryAnswer.exchange(GalleryAnswer::Awaited); }

// The answer is stored before the box is requested, so takeGalleryAnswer need not wait for it.
void nativeImageDownloaded(bool success) {
    galleryAnswer = success ? GalleryAnswer::Copied : GalleryAnswer::Failed;
    if (!success) engine::Device::showMessageBox(engine::i18n::tr(kImageProblemMessage), "");
}
