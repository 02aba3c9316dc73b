/*
 * Draws and reseeding share one generator, created on first use from the system's random device.
 */
#include "engine/base/Random.h"

namespace engine {

std::mt19937& randomEngine() {
    static std::mt19937 engine{std::random_device{}()};
    return engine;
}

void seedRandom(uint32_t seed) { randomEngine().seed(seed); }

// low must not exceed high.
int randomInt(int low, int high) {
    std::uniform_int_distribution<int> distribution(low, high);
    return distribution(randomEngine());
}

}  // namespace engine
