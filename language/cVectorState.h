#pragma once
// The C library's maths routines (pow, exp, log, ...) run AVX code where the processor has it.
// Entering such code while the upper halves of the vector registers still hold data, which
// code run earlier can leave behind (seen after a model is read and the window set up), costs
// a change of state of hundreds of cycles at every call. Clearing them first costs one
// instruction. No value changes: the halves cleared are never read by the code that follows.
namespace cVectorState {
// Call before a maths library routine on a path that runs at every event.
void ClearUpper();
} // namespace cVectorState
