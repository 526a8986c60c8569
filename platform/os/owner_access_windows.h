#pragma once

#include <windows.h>
// after windows.h
#include <sddl.h>

#include <memory>

namespace platform {

struct LocalMemoryFree {
  void operator()(void* memory) const { ::LocalFree(memory); }
};
using SecurityDescriptor = std::unique_ptr<void, LocalMemoryFree>;

// A descriptor whose access list gives full control to the owner alone,
// passed on to what is created inside, and nothing inherited from the
// parent; empty if the system cannot build it.
inline SecurityDescriptor ownerOnlyAccess() {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(
          L"D:P(A;OICI;FA;;;OW)", SDDL_REVISION_1, &descriptor, nullptr))
    return nullptr;
  return SecurityDescriptor(descriptor);
}

}  // namespace platform
