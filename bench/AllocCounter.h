#pragma once
// Counts heap allocations made through operator new, so a benchmark can report how many a
// frame or a move costs once the pools are warm.

#include <cstdint>

namespace bench {

int64_t Allocations();

}  // namespace bench
