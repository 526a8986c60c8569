#pragma once

#include <string>

namespace tarnwick {

// The terms-of-use question: the disclaimer for software or for ebooks,
// then the question itself.
std::string termsPrompt(bool software);

}  // namespace tarnwick
