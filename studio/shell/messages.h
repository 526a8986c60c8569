/*
 * Fixed English texts for the studio's prompts and status lines; callers fill the %1 and %2
 * markers with QString::arg. Some texts are passed through tr() where they are used, others
 * through QString::fromUtf8.
 */
#pragma once

// What Quillstep Studio tells its user, in one place. "%1" stands for the
// file or the reason named.

namespace studio::messages {

inline constexpr char kCaption[] = "Quillstep Studio";
inline constexpr char kNoTempFolder[] =
    "Quillstep Studio has no private temporary folder for its preview; check that the "
    "temporary folder can be written.";
inline constexpr char kSaveChangesFirst[] = "Save the changes to %1 first?";
inline constexpr char kNotOpened[] = "The wizard could not be opened: %1";
inline constexpr char kNotSaved[] = "The wizard was not saved: %1";
inline constexpr char kSaved[] = "Saved %1";
inline constexpr char kNotPacked[] = "The wizard was not packed: %1";
// %1 is the packed file and %2 its size in bytes.
inline constexpr char kPacked[] = "Packed %1 (%2 bytes)";
inline constexpr char kNoRunFolder[] = "There is no folder to run the wizard from.";
inline constexpr char kCannotRun[] = "The wizard cannot run: %1";
inline constexpr char kNotStarted[] = "The wizard could not be started.";
inline constexpr char kNoPlaceForValue[] =
    "The manifest has no place for that value; mend what the findings below name first.";
inline constexpr char kNotEditable[] =
    "This text holds characters outside the program's code page, mixed line ends or characters "
    "such as a no-break space, which an edit here would change; it is shown read-only so that "
    "they stay as they are.";
// The "\n" before %1 becomes a line break when the preview shows the message, since showProblem
// turns newlines into <br>.
inline constexpr char kPreviewWaits[] = "The preview waits for a wizard the packer can read:\n%1";
inline constexpr char kNoPages[] = "The wizard has no pages to show.";

}  // namespace studio::messages
