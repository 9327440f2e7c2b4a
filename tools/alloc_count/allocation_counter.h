#pragma once

#include <cstdint>

/// Heap allocations made by the program so far. Linking this library replaces the global operator new
/// with a counting one, for benchmarks and tests that must show a warm frame allocates nothing.
std::uint64_t allocationCount();
