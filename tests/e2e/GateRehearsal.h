#pragma once
// The parental gate as a session through the binary meets it, worked out in the test's own
// process: the question a seed gives, and the keys that type its answer.

#include <cstdint>
#include <string>
#include <vector>

#include "GameSession.h"
#include "engine/base/Random.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "screens/PopUpScene.h"
#include "support/Harness.h"

namespace e2e {

// The gate's answer after the shared random generator was seeded as the runner seeds it: the
// question is the first thing in a session that draws from it.
inline int gateAnswerForSeed(uint32_t seed) {
    testing_support::Harness harness(kWindow, seed);
    engine::Scene* scene = engine::Scene::create();
    harness.run(scene);
    engine::seedRandom(seed);
    PopUpScene* gate = PopUpScene::create();
    scene->addChild(gate);
    const int a = std::stoi(gate->firstOperandLabel()->getString());
    const int b = std::stoi(gate->secondOperandLabel()->getString());
    return gate->operatorLabel()->getString() == "+" ? a + b : a * b;
}

// The keys that type a number of one or two digits (the 0 key is button 10).
inline std::vector<int> keysFor(int answer) {
    auto key = [](int digit) { return digit == 0 ? 10 : digit; };
    if (answer < 10) return {key(answer)};
    return {key(answer / 10), key(answer % 10)};
}

}  // namespace e2e
