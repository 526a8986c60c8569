// Fuzz target: the answers data file reader. Whatever the bytes, reading
// gives names without "=" or line ends, and writing what was read and reading
// it again gives the same pairs; a load touches only the answers it names.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "quillstep/output/data_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  quillstep::DataFileStore store;
  store.parse(text);
  for (const auto& [name, value] : store.entries())
    if (name.find_first_of("=\n") != std::string::npos) std::abort();

  quillstep::DataFileStore again;
  again.parse(store.text());
  if (again.entries() != store.entries()) std::abort();

  quillstep::AnswerMap answers;
  answers["untouched"] = {1, "kept"};
  for (const auto& [name, value] : store.entries())
    answers[name] = {0, {}};
  store.applyTo(answers);
  if (!store.entries().count("untouched") && answers["untouched"].value != "kept") std::abort();
  for (const auto& [name, value] : store.entries())
    if (answers[name].value != value) std::abort();
  return 0;
}
