#pragma once
// The door to the host application: "call the host's static method NAME with signature SIG".
// Signatures are written as on the Android host ("(Ljava/lang/String;)V"), so the game names each
// host method the same way on every host. The arguments of every host method are strings.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class HostGlue {
public:
    virtual ~HostGlue() = default;

    // The glue the game talks to; an empty in-process glue until a host installs its own.
    static HostGlue* getInstance();
    // Replaces the glue; nullptr goes back to an empty in-process glue.
    static void setInstance(std::unique_ptr<HostGlue> glue);

    // False when the host has no such method (no call made, nothing logged).
    virtual bool callStaticVoid(const std::string& method, const std::string& signature,
                                const std::vector<std::string>& stringArgs) = 0;
    virtual bool callStaticString(const std::string& method, const std::string& signature,
                                  const std::vector<std::string>& stringArgs, std::string& result) = 0;
};

// A host living in the same process (the desktop host) registers its methods by name and
// signature; a call with a name or signature that was not registered finds nothing.
class InProcessHostGlue final : public HostGlue {
public:
    using VoidMethod = std::function<void(const std::vector<std::string>& args)>;
    using StringMethod = std::function<std::string(const std::vector<std::string>& args)>;

    void registerVoid(const std::string& method, const std::string& signature, VoidMethod body);
    void registerString(const std::string& method, const std::string& signature, StringMethod body);

    bool callStaticVoid(const std::string& method, const std::string& signature,
                        const std::vector<std::string>& stringArgs) override;
    bool callStaticString(const std::string& method, const std::string& signature,
                          const std::vector<std::string>& stringArgs, std::string& result) override;

private:
    using Key = std::pair<std::string, std::string>;
    std::map<Key, VoidMethod> _voidMethods;
    std::map<Key, StringMethod> _stringMethods;
};

}  // namespace engine
