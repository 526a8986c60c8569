#pragma once

namespace platform {

// An access list giving full control to the owner alone, passed on to what
// is created inside, and nothing inherited from the parent.
inline constexpr wchar_t kOwnerOnlyAccess[] = L"D:P(A;OICI;FA;;;OW)";

}  // namespace platform
