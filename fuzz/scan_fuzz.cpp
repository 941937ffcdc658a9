// The list's validating scan must accept exactly what the parser accepts, and what it
// reports of a field must be the value the parsed tree holds under that name. Scanned again
// with every field reading its list of numbers, it must say the same, and each list it reads
// must hold the parser's numbers.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string_view>
#include <vector>

#include "profile/json.h"
#include "profile/json_scan.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kavrilo::json;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  JsonScanField fields[] = {JsonScanField("a"), JsonScanField("sampleRate"), JsonScanField("x"),
                            JsonScanField("")};
  const JsonScanResult scanned = ScanJsonText(text, fields);
  JsonScanField reading[] = {JsonScanField("a"), JsonScanField("sampleRate"), JsonScanField("x"),
                             JsonScanField("")};
  std::vector<std::int64_t> values[std::size(reading)];
  for (std::size_t i = 0; i < std::size(reading); ++i) reading[i].scaledValues = &values[i];
  const JsonScanResult read = ScanJsonText(text, reading);
  if (read.valid != scanned.valid || read.kind != scanned.kind) std::abort();
  const JsonPtr parsed = ParseJsonText(text);
  if (scanned.valid != (parsed != nullptr)) {
    std::fprintf(stderr, "scan says %d, parser says %d\n", scanned.valid, parsed != nullptr);
    std::abort();
  }
  if (!parsed) return 0;
  if (scanned.kind != parsed->KindCode()) std::abort();
  if (parsed->KindCode() != jsObject) return 0;
  const auto* object = static_cast<const TqsJSONobject*>(parsed.get());
  for (std::size_t i = 0; i < std::size(reading); ++i) {
    const JsonScanField& field = reading[i];
    if (field.kind != fields[i].kind || field.text != fields[i].text ||
        field.count != fields[i].count)
      std::abort();
    if (!field.scaled) {
      if (!values[i].empty()) std::abort();
      continue;
    }
    const auto* list = static_cast<const TqsJSONcustomlist*>(object->FieldByName(field.name));
    if (field.kind != jsList || values[i].size() != static_cast<std::size_t>(list->GetCount()))
      std::abort();
    for (int k = 0; k < list->GetCount(); ++k) {
      const TqsJSONbase* item = list->ItemAt(k);
      if (item->KindCode() != jsNumber ||
          static_cast<double>(values[i][static_cast<std::size_t>(k)]) / kScanScale !=
              static_cast<const TqsJSONnumber*>(item)->AsDouble()) {
        std::fprintf(stderr, "field %.*s: number %d read wrongly\n",
                     static_cast<int>(field.name.size()), field.name.data(), k);
        std::abort();
      }
    }
  }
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
