// Parses any bytes; whatever parses must generate a text that parses again into the same
// text (the generator's output is a fixed point), and nothing may crash, leak or hang.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "profile/json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kavrilo::json;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  JsonPtr value = ParseJsonText(text);
  if (!value) return 0;
  const std::string first = GenerateJsonText(value.get());
  JsonPtr again = ParseJsonText(first);
  if (!again) {
    std::fprintf(stderr, "generated text does not parse: %s\n", first.c_str());
    std::abort();
  }
  const std::string second = GenerateJsonText(again.get());
  if (first != second) {
    std::fprintf(stderr, "not a fixed point:\n%s\n%s\n", first.c_str(), second.c_str());
    std::abort();
  }
  // The copy the tools make of a tree writes the same text too.
  if (GenerateJsonText(value->Clone().get()) != first) std::abort();
  return 0;
}
