#pragma once
// Small text checks the tests share.

#include <string>

namespace testing_support {

inline bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace testing_support
