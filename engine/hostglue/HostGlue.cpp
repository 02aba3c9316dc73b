/*
 * Keeps the one glue object through which the game calls host methods, and supplies the in-process
 * kind. Hosts register callables under a name and signature pair, and a call looks up that exact
 * pair, runs the callable and reports whether it was found.
 */
#include "engine/hostglue/HostGlue.h"

namespace engine {

namespace {
// A function-local static is built on first use, so static initialisers elsewhere can call in
// early.
std::unique_ptr<HostGlue>& installedGlue() {
    static std::unique_ptr<HostGlue> glue;
    return glue;
}
}  // namespace

HostGlue* HostGlue::getInstance() {
    auto& glue = installedGlue();
    if (!glue) glue = std::make_unique<InProcessHostGlue>();
    return glue.get();
}

// Destroys the previous glue, so pointers obtained earlier from getInstance() dangle afterwards.
void HostGlue::setInstance(std::unique_ptr<HostGlue> glue) { installedGlue() = std::move(glue); }

void InProcessHostGlue::registerVoid(const std::string& method, const std::string& signature, VoidMethod body) {
    // Registering the same pair again replaces the earlier body.
    _voidMethods[{method, signature}] = std::move(body);
}

void InProcessHostGlue::registerString(const std::string& method, const std::string& signature, StringMethod body) {
    _stringMethods[{method, signature}] = std::move(body);
}

bool InProcessHostGlue::callStaticVoid(const std::string& method, const std::string& signature,
                                       const std::vector<std::string>& stringArgs) {
    auto found = _voidMethods.find({method, signature});
    if (found == _voidMethods.end()) return false;
    found->second(stringArgs);
    return true;
}

bool InProcessHostGlue::callStaticString(const std::string& method, const std::string& signature,
                                         const std::vector<std::string>& stringArgs, std::string& result) {
    auto found = _stringMethods.find({method, signature});
    // On a miss `result` keeps whatever the caller put in it.
    if (found == _stringMethods.end()) return false;
    result = found->second(stringArgs);
    return true;
}

}  // namespace engine
