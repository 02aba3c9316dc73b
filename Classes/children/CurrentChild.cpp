/*
 * Treats the table's first animal as the whole family, its keys left without a prefix.
 */
#include "children/CurrentChild.h"

namespace children {

std::vector<const Animal*> family() { return {&animals().front()}; }

const Animal& currentChild() { return animals().front(); }

std::string childKey(const Animal&, const std::string& key) { return key; }

}  // namespace children
