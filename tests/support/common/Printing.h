#pragma once
// How test rows that hold engine values print, in failure messages and in the names ctest lists:
// "1024x768", not the bytes of the object.

#include <ostream>
#include <string>

#include "engine/base/Math.h"

namespace engine {

inline void PrintTo(const Size& size, std::ostream* out) { *out << size.width << "x" << size.height; }

}  // namespace engine

namespace testing_support {

// A row name for a window size: "1024x768".
inline std::string windowName(const engine::Size& size) {
    return std::to_string(int(size.width)) + "x" + std::to_string(int(size.height));
}

}  // namespace testing_support
