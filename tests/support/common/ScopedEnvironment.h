#pragma once
// An environment variable set (or removed) for one test.

#include <stdlib.h>

#include <optional>
#include <string>

namespace testing_support {

// Sets (or, with nullopt, removes) an environment variable for the life of the object.
class ScopedEnvironment final {
public:
    ScopedEnvironment(std::string name, const std::optional<std::string>& value) : _name(std::move(name)) {
        if (const char* old = getenv(_name.c_str())) _old = old;
        if (value)
            setenv(_name.c_str(), value->c_str(), 1);
        else
            unsetenv(_name.c_str());
    }
    ~ScopedEnvironment() {
        if (_old)
            setenv(_name.c_str(), _old->c_str(), 1);
        else
            unsetenv(_name.c_str());
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string _name;
    std::optional<std::string> _old;
};

}  // namespace testing_support
