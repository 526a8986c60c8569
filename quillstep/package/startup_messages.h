#pragma once

namespace quillstep {

// Texts the main dialog shows when it cannot start, captioned "Error" with a
// stop icon.
inline constexpr char kErrorCaption[] = "Error";
inline constexpr char kDamagedExecutable[] = "Damaged executable! Please reinstall";
inline constexpr char kPagesNotCreated[] = "Unable to create html pages! Please reinstall";
// Caption of the program's questions and notices to the user.
inline constexpr char kPromptCaption[] = "Brindle";

}  // namespace quillstep
