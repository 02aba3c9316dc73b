#pragma once
// The one shared 32-bit Mersenne twister of the process. Tests reseed it for fixed draws.

#include <cstdint>
#include <random>

namespace engine {

std::mt19937& randomEngine();
void seedRandom(uint32_t seed);
// Uniform integer in [low, high], both included.
int randomInt(int low, int high);

}  // namespace engine
