#pragma once
// The platform services the game reports to. A children's game sends nothing anywhere: the
// services built in here only write the log (the review prompt also shows a friendly message box).
// A host, or a test, may install its own.

#include <memory>
#include <string>

class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;
    virtual void initialise() = 0;
    virtual void setUserProperty(const std::string& name, const std::string& value) = 0;
    virtual void setCurrentScreen(const std::string& screenName, const std::string& screenClass) = 0;
};

class ReviewPromptService {
public:
    virtual ~ReviewPromptService() = default;
    virtual void initialise() = 0;
    // force: the grown-up asked for it; without force a prompt may be left out.
    virtual void show(bool force) = 0;
};

namespace GameServices {

AnalyticsService& analytics();
ReviewPromptService& reviewPrompt();
// nullptr goes back to the built-in service.
void setAnalytics(std::unique_ptr<AnalyticsService> service);
void setReviewPrompt(std::unique_ptr<ReviewPromptService> service);

}  // namespace GameServices
