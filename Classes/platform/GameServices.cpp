/*
 * Keeps one analytics service and one review prompt for the whole program, each in its own slot
 * behind a getter and a setter. A getter that finds its slot empty fills it with the built-in
 * class, so callers need no set-up first. Getters do not call initialise(); that is left to the
 * caller.
 */
#include "platform/GameServices.h"

#include "engine/base/Log.h"
#include "engine/locale/Catalogue.h"
#include "engine/platform/Device.h"

namespace {

const char* const kReviewTitle = N_("Rate Verdalo");
const char* const kReviewMessage =
    N_("Thank you for playing Verdalo!\n"
       "If your child enjoys decorating the park, you can rate the game in your app store. "
       "It helps us make more games.");

class LogAnalytics final : public AnalyticsService {
public:
    void initialise() override { engine::log("Analytics: on this computer only, nothing is sent"); }
    void setUserProperty(const std::string& name, const std::string& value) override {
        engine::log("Analytics: user property %s = \"%s\"", name.c_str(), value.c_str());
    }
    void setCurrentScreen(const std::string& screenName, const std::string& screenClass) override {
        engine::log("Analytics: screen \"%s\" (class \"%s\")", screenName.c_str(), screenClass.c_str());
    }
};

// Without force the invitation shows once per run, so that the grown-up is not asked twice.
class MessageBoxReviewPrompt final : public ReviewPromptService {
public:
    void initialise() override { engine::log("Review prompt: ready"); }
    void show(bool force) override {
        // A forced call skips this test but still sets _shown: after show(true), show(false) only
        // logs, while another show(true) opens the box again.
        if (!force && _shown) {
            engine::log("Review prompt: already shown in this run");
            return;
        }
        _shown = true;
        engine::log("Review prompt: shown%s", force ? " (asked for)" : "");
        engine::Device::showMessageBox(engine::i18n::tr(kReviewMessage), engine::i18n::tr(kReviewTitle));
    }

private:
    bool _shown = false;
};

// As a function-local static the slot is built on first use, so it is ready even for an install
// made during static initialisation.
std::unique_ptr<AnalyticsService>& installedAnalytics() {
    static std::unique_ptr<AnalyticsService> service;
    return service;
}

std::unique_ptr<ReviewPromptService>& installedReviewPrompt() {
    static std::unique_ptr<ReviewPromptService> service;
    return service;
}

}  // namespace

namespace GameServices {

AnalyticsService& analytics() {
    auto& service = installedAnalytics();
    if (!service) service = std::make_unique<LogAnalytics>();
    return *service;
}

ReviewPromptService& reviewPrompt() {
    auto& service = installedReviewPrompt();
    if (!service) service = std::make_unique<MessageBoxReviewPrompt>();
    return *service;
}

// Destroys the service held before, so a reference taken earlier from analytics() must not be used
// afterwards.
void setAnalytics(std::unique_ptr<AnalyticsService> service) { installedAnalytics() = std::move(service); }

// Passing null also forgets _shown, because the next reviewPrompt() creates a new object.
void setReviewPrompt(std::unique_ptr<ReviewPromptService> service) { installedReviewPrompt() = std::move(service); }

}  // namespace GameServices
