#pragma once

#include <filesystem>
#include <string_view>

namespace platform {

// Labels the local HTML page at `path`, whose text is in `charset`, with
// that charset: a <meta charset> put before the page's own text, which a
// browser reads before any charset the page declares further on or it
// would guess, as it would a server's label. The page is replaced whole, by
// way of a new file, so a failure leaves it as it was. True when the page is
// labelled (now, or before: a labelled page is known by its first bytes);
// false for a page that cannot be read or replaced, or one over 64 MiB.
bool labelCharset(const std::filesystem::path& path, std::string_view charset);

}  // namespace platform
