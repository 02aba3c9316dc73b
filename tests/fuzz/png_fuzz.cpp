// Feeds arbitrary bytes, grown from small PNG files of every colour type, to the picture loader.
#include "ImageFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    image_fuzz::checkPicture(data, size);
    return 0;
}
