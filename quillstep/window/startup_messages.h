#pragma once

namespace quillstep {

// Texts the main dialog shows when it cannot start, captioned "Error" with a
// stop icon.
inline constexpr char kErrorCaption[] = "Error";
inline constexpr char kDamagedExecutable[] = "Damaged executable! Please reinstall";
inline constexpr char kPagesNotCreated[] = "Unable to create html pages! Please reinstall";
// Shown when the user's temporary folder is missing or open to others; %1 is
// the folder.
inline constexpr char kTempFolderUnusable[] =
    "The temporary folder %1 cannot be used: it must be a folder of this user that no one else "
    "can open.";
// Caption of the program's questions and notices to the user.
inline constexpr char kPromptCaption[] = "Brindle";
inline constexpr char kRequiredFieldsMissing[] = "You must fill all the required fields!";
// A save that failed, under the prompt caption with a stop icon: %1 is the
// file, %2 the system's reason.
inline constexpr char kFileNotSaved[] = "Unable to save \"%1\": %2.";

}  // namespace quillstep
