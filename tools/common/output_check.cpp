/*
 * Reports, against the manifest, the first input that names the same file as the output. Files
 * that both exist are compared by identity, so two spellings of one file match; otherwise the
 * normalized absolute paths are compared, which still catches an output that does not exist yet.
 */
#include "tools/common/output_check.h"

#include <system_error>

#include "platform/os/name_text.h"

namespace packtool {

namespace {

// Whether two paths name one file: the same file when both exist,
// otherwise the same absolute path.
bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code error;
  // equivalent is asked only when both paths exist.
  if (std::filesystem::exists(a, error) && std::filesystem::exists(b, error))
    return std::filesystem::equivalent(a, b, error);
  return std::filesystem::absolute(a, error).lexically_normal() ==
         std::filesystem::absolute(b, error).lexically_normal();
}

}  // namespace

void checkOutputIsNoInput(const std::filesystem::path& manifest,
                          const std::filesystem::path& output,
                          const std::vector<std::filesystem::path>& inputs,
                          Diagnostics& diagnostics) {
  if (output.empty()) return;
  for (const std::filesystem::path& input : inputs) {
    if (input.empty() || !sameFile(output, input)) continue;
    diagnostics.error(platform::pathText(manifest),
                      "the output " + platform::pathText(output) + " is " +
                          platform::pathText(input) +
                          ", which this packing reads; choose another output");
    // One error is enough, even when the output matches several listed inputs, such as one file
    // named twice.
    return;
  }
}

}  // namespace packtool
