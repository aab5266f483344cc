#pragma once
// How much heap memory a piece of work holds at once, as this test program
// counts it: its operator new and delete note every block's usable size.

#include <cstddef>
#include <functional>

namespace zorvell {

// The most bytes held at once while `work` runs, beyond what was held before.
std::size_t PeakHeapBytesOf(const std::function<void()>& work);

}  // namespace zorvell
