#pragma once

namespace plat {

// Called once at the start of a process, before its work: memory a program
// frees stays with it for its next allocations instead of going back to the
// system block by block. Writers build and drop sets and documents of tens
// of megabytes one after the other, and a page the system hands out anew
// costs far more than one reused (on a virtual machine, several microseconds
// each). On 64-bit Linux the heap's first 512 MiB and the large areas the
// embedded engine maps (its page cache, its sorts) ask the system for large
// pages, one fault per 2 MiB instead of one per 4 KiB where transparent
// large pages are offered; the smaller areas it maps and unmaps over and over
// (a sort's buffer, a pool's extent) are kept for its next request of the
// same size. Where the allocator has no such setting, nothing changes.
void keepFreedMemory();

}  // namespace plat
