#pragma once

namespace quillstep {

// Every text Quillstep shows in a message box, with the caption and icon it
// is shown under.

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
// The advert's files cannot be extracted: captioned "Error", stop icon.
inline constexpr char kAdDataExtractionError[] = "AdData extraction error!";
// The referral link's store cannot be opened: captioned "Error", with an
// exclamation icon; the builder's own address is used.
inline constexpr char kRegistryKeyFailed[] = "Unable to create registry key!";
// The letter went to the clipboard: captioned kClipboardCaption, with an
// information icon.
inline constexpr char kClipboardDone[] = "Data transfered to clipboard";
inline constexpr char kClipboardCaption[] = "Copy to clipboard";
// Caption of the program's questions and notices to the user.
inline constexpr char kPromptCaption[] = "Brindle";
inline constexpr char kRequiredFieldsMissing[] = "You must fill all the required fields!";
// A save that failed, under the prompt caption with a stop icon: %1 is the
// file, %2 the system's reason.
inline constexpr char kFileNotSaved[] = "Unable to save \"%1\": %2.";
// Files of the package that go beside a saved page and were not saved there
// (hidden names, names where a folder, link or device is, unwritable ones):
// %1 is the saved page, %2 the names, one a line. Under the prompt caption
// with an exclamation icon.
inline constexpr char kCompanionsNotSaved[] =
    "\"%1\" was saved, but these files that go with it were not:\n\n%2";
// At most this many names are listed; the rest are counted.
inline constexpr int kCompanionsListed = 20;
// An output the answers would make longer than the program builds (%1 is
// the limit in MB); a command that ran out of memory; a file of answers too
// large to be one (%1, the file). Under the prompt caption with a stop icon;
// the answers stay as they were.
inline constexpr char kOutputTooLarge[] =
    "With these answers the text would be larger than %1 MB, too large to make.";
// A preview or print whose files could not be written in the temporary
// folder, or whose text would pass the limit (%1, in MB).
inline constexpr char kOutputNotMade[] =
    "Unable to make this output: its files could not be written, or with these answers the "
    "text would be larger than %1 MB.";
inline constexpr char kOutOfMemory[] =
    "There is not enough memory to finish this. Your answers are kept.";
inline constexpr char kDataFileTooLarge[] =
    "Unable to open \"%1\": it is too large to be a file of answers.";
// The system's opener found no program for a file or address (%1), or the
// program failed; under the prompt caption with a stop icon.
inline constexpr char kOpenFailed[] = "Unable to open \"%1\".";
// The mail program is missing, or it could not hand the message to a mail
// client; the same caption and icon.
inline constexpr char kNoMailProgram[] =
    "You should install a MAPI compliant email client (like Outlook Express) first!";

}  // namespace quillstep
