#pragma once

namespace plat {

// Gives the heap's free memory back to the system where the C library can.
// Called when a long piece of work has ended and dropped its data: on a
// terminal server every user runs a process of their own, and what one run
// freed should not stay counted against the machine until the program ends.
void releaseFreedMemory();

}  // namespace plat
