// A validating pass over JSON text that accepts exactly the texts ParseJsonText accepts but
// builds no tree: it only notes where chosen fields of the top-level object are, their kinds
// and, for lists and objects, how many elements they hold. Listing a folder of profiles needs
// a few fields of each file, and must still skip a file the parser would refuse.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "profile/json.h"

namespace kavrilo::json {

// One wanted field of the top-level object. The scan fills in the first occurrence of the
// name, as the object's name index would find it.
struct JsonScanField {
  constexpr JsonScanField() = default;
  constexpr explicit JsonScanField(std::string_view wanted) : name(wanted) {}

  std::string_view name;
  // jsBase when the field is absent (or the top value is not an object).
  TqsJSONkind kind = jsBase;
  // The value's text: a number, a quoted string with its escapes, a word, or the whole list
  // or object. ParseJsonText of it gives the value the full parse would hold.
  std::string_view text;
  // Elements of a list, pairs of an object; 0 otherwise.
  int count = 0;

  // When set, a list of plain decimal numbers ("[130.2, -3, 12.25]": no exponent, null, text
  // or nested value, at most seven digits before the point and four after it) is read into
  // it while it is scanned, each number times kScanScale as an exact integer, and scaled
  // tells that it was. Any other list leaves scaledValues empty and its reading to the
  // caller. Reading the samples in the scan spares a second pass over most of a profile.
  std::vector<std::int64_t>* scaledValues = nullptr;
  bool scaled = false;
};

// The scale of JsonScanField::scaledValues: four decimals are kept exactly.
inline constexpr std::int64_t kScanScale = 10000;

struct JsonScanResult {
  // ParseJsonText would give a value.
  bool valid = false;
  // Kind of the top value when valid.
  TqsJSONkind kind = jsBase;
};

// Scans text; fields (names set by the caller) receive what the top-level object holds.
JsonScanResult ScanJsonText(std::string_view text, std::span<JsonScanField> fields = {});

}  // namespace kavrilo::json
