#pragma once
// Whose park it is: the children of the home and the keys of their own values in the store. One
// child for now, the first animal, whose values are under the keys every version has used.

#include <string>
#include <vector>

#include "children/Animals.h"

namespace children {

// The children in the order they came; never empty.
std::vector<const Animal*> family();
// The child whose park is open or opens next.
const Animal& currentChild();
// The store key of one of `child`'s own values: `key` itself for the first child.
std::string childKey(const Animal& child, const std::string& key);

}  // namespace children
