// The list's validating scan must accept exactly what the parser accepts, and what it
// reports of a field must be the value the parsed tree holds under that name.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "profile/json.h"
#include "profile/json_scan.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kavrilo::json;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  JsonScanField fields[] = {JsonScanField("a"), JsonScanField("sampleRate"), JsonScanField("x"),
                            JsonScanField("")};
  const JsonScanResult scanned = ScanJsonText(text, fields);
  const JsonPtr parsed = ParseJsonText(text);
  if (scanned.valid != (parsed != nullptr)) {
    std::fprintf(stderr, "scan says %d, parser says %d\n", scanned.valid, parsed != nullptr);
    std::abort();
  }
  if (!parsed) return 0;
  if (scanned.kind != parsed->KindCode()) std::abort();
  if (parsed->KindCode() != jsObject) return 0;
  const auto* object = static_cast<const TqsJSONobject*>(parsed.get());
  for (const JsonScanField& field : fields) {
    const TqsJSONbase* value = object->FieldByName(field.name);
    if (!value) {
      if (field.kind != jsBase) std::abort();
      continue;
    }
    if (field.kind != value->KindCode()) std::abort();
    // The field's text parses to the same value: compare what the generator writes.
    const JsonPtr again = ParseJsonText(field.text);
    if (!again || GenerateJsonText(again.get()) != GenerateJsonText(value)) {
      std::fprintf(stderr, "field %.*s: text does not give the parsed value\n",
                   static_cast<int>(field.name.size()), field.name.data());
      std::abort();
    }
    if (value->KindCode() >= jsList && field.count != value->GetCount()) std::abort();
  }
  return 0;
}
