/*
 * Supplies the core type numbers 0 to 5 as a new vector.
 */
#include "modern/Options.h"

namespace zeqimm {

std::vector<int> Options::EveryCoreType() { return {0, 1, 2, 3, 4, 5}; }

}  // namespace zeqimm
