#include "core/working_state.h"

namespace zorvell {

// Points() zeroes every array before the sample goes in.
WorkingState::WorkingState() : Points() { Points.LoadDefaultData(); }

}  // namespace zorvell
