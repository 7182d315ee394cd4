#pragma once

namespace plat {

// Called once at the start of a process, before its work: memory a program
// frees stays with it for its next allocations instead of going back to the
// system block by block. Writers build and drop sets and documents of tens
// of megabytes one after the other, and a page the system hands out anew
// costs far more than one reused (on a virtual machine, several microseconds
// each). Where the allocator has no such setting, nothing changes.
void keepFreedMemory();

}  // namespace plat
