#pragma once

namespace rubble::bench {

/// Heap allocations made by the whole process so far (operator new is replaced to count them).
long long AllocationCount();

}  // namespace rubble::bench
