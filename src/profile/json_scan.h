// A validating pass over JSON text that accepts exactly the texts ParseJsonText accepts but
// builds no tree: it only notes where chosen fields of the top-level object are, their kinds
// and, for lists and objects, how many elements they hold. Listing a folder of profiles needs
// a few fields of each file, and must still skip a file the parser would refuse.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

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
};

struct JsonScanResult {
  // ParseJsonText would give a value.
  bool valid = false;
  // Kind of the top value when valid.
  TqsJSONkind kind = jsBase;
};

// Scans text; fields (names set by the caller) receive what the top-level object holds.
JsonScanResult ScanJsonText(std::string_view text, std::span<JsonScanField> fields = {});

}  // namespace kavrilo::json
