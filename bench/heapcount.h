// The bytes the process holds on the heap, counted as they are allocated
// and freed (heapcount.cpp).
#pragma once

namespace HeapCount {

long long live();
// The most held at once since the last resetPeak().
long long peak();
void resetPeak();

} // namespace HeapCount
