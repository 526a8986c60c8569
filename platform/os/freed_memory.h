#pragma once

namespace platform {

// Hands the memory the allocator holds free back to the system: after a
// burst of work whose buffers are gone (reading a package, building its
// pages), so that a program that then sits waiting for its user does not
// keep them. Nothing happens where the allocator cannot do this.
void releaseFreedMemory();

}  // namespace platform
