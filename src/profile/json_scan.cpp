// The scan follows the parser's grammar step by step: optional commas after values, a
// trailing comma, "+" and leading zeros in numbers, any byte below 33 as white space, a
// skipped byte-order mark, the depth bound, four hex digits after \u, and text after the
// first complete value ignored. Numbers are checked, not converted: any number JSON allows
// is accepted, as the parser reads one beyond the range as the largest. Long lists of
// numbers, most of a profile, are checked by blocks of 64 bytes.
#include "profile/json_scan.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kavrilo::json {

namespace {

// The hot helpers are forced inline: the scan is bound by the chain of positions from one
// helper to the next, and a call in that chain costs as much as the helper.
#define KAVRILO_SCAN_INLINE inline __attribute__((always_inline))

inline bool IsDigit(unsigned char c) {
  return static_cast<unsigned>(c - '0') < 10u;
}

inline bool IsHex(unsigned char c) {
  return IsDigit(c) || static_cast<unsigned>((c | 0x20) - 'a') < 6u;
}

KAVRILO_SCAN_INLINE const char* SkipWhite(const char* p, const char* end) {
  if (p < end && static_cast<unsigned char>(*p) >= 33) return p;
#if defined(__SSE2__)
  const __m128i limit = _mm_set1_epi8(32);
  while (end - p >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // A byte is white when min(byte, 32) is the byte itself (unsigned).
    const __m128i white = _mm_cmpeq_epi8(_mm_min_epu8(bytes, limit), bytes);
    const unsigned other = ~static_cast<unsigned>(_mm_movemask_epi8(white)) & 0xFFFFu;
    if (other != 0) return p + __builtin_ctz(other);
    p += 16;
  }
#endif
  while (p < end && static_cast<unsigned char>(*p) < 33) ++p;
  return p;
}

// The first quote or backslash at or after p, or end.
inline const char* FindQuoteOrBackslash(const char* p, const char* end) {
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  while (end - p >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i hit =
        _mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash));
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hit));
    if (mask != 0) return p + __builtin_ctz(mask);
    p += 16;
  }
#endif
  while (p < end && *p != '"' && *p != '\\') ++p;
  return p;
}

KAVRILO_SCAN_INLINE const char* SkipDigits(const char* p, const char* end) {
  // Eight bytes at a time: a byte is a digit when its high nibble is 3 and adding 6 keeps it
  // so. A carry out of a non-digit only disturbs bytes after it.
  while (end - p >= 8) {
    std::uint64_t x;
    std::memcpy(&x, p, 8);
    const std::uint64_t high = 0xF0F0F0F0F0F0F0F0ull;
    const std::uint64_t threes = 0x3030303030303030ull;
    const std::uint64_t other =
        ((x & high) ^ threes) | (((x + 0x0606060606060606ull) & high) ^ threes);
    if (other != 0) return p + (__builtin_ctzll(other) >> 3);
    p += 8;
  }
  while (p < end && IsDigit(static_cast<unsigned char>(*p))) ++p;
  return p;
}

// Past the closing quote of the string at p, or null when the parser would refuse it.
// escaped is set when the string holds a backslash.
inline const char* ScanString(const char* p, const char* end, bool& escaped) {
  ++p;
  for (;;) {
    p = FindQuoteOrBackslash(p, end);
    if (p >= end) return nullptr;
    if (*p == '"') return p + 1;
    escaped = true;
    // The parser steps over two bytes and then needs a closing quote.
    if (end - p <= 2) return nullptr;
    if (p[1] == 'u') {
      for (int k = 2; k < 6; ++k)
        if (p + k >= end || !IsHex(static_cast<unsigned char>(p[k]))) return nullptr;
      p += 6;
    } else {
      p += 2;
    }
  }
}

// Past the exponent of a number at p (its marker), or null when the parser would refuse
// it. Kept out of line: profiles hold no exponents.
__attribute__((noinline)) const char* ScanExponent(const char* p, const char* end) {
  ++p;
  if (p < end && (*p == '+' || *p == '-')) ++p;
  if (p >= end || !IsDigit(static_cast<unsigned char>(*p))) return nullptr;
  return SkipDigits(p, end);
}

// Past the number at p, or null when the parser would refuse it. Its size does not matter:
// the parser reads a number beyond the range as the largest one.
KAVRILO_SCAN_INLINE const char* ScanNumber(const char* p, const char* end) {
  if (*p == '+' || *p == '-') ++p;
  if (p >= end || !IsDigit(static_cast<unsigned char>(*p))) return nullptr;
  p = SkipDigits(p, end);
  if (p < end && *p == '.') {
    ++p;
    if (p >= end || !IsDigit(static_cast<unsigned char>(*p))) return nullptr;
    p = SkipDigits(p, end);
  }
  if (p < end && (*p | 0x20) == 'e') return ScanExponent(p, end);
  return p;
}

// ---- lists of plain numbers, read as they are scanned -----------------------------------

// A number with 0 to 4 decimals, read as a whole number of its digits, times this is the
// number times kScanScale.
constexpr std::int64_t kFactor[] = {10000, 1000, 100, 10, 1};
static_assert(kScanScale == kFactor[0]);

// Where the numbers of a list are read to while the list is scanned.
struct TPlainReader {
  std::vector<std::int64_t>* out = nullptr;  // null when the list is not read
  // The numbers read are the first count of out, which grows by steps and is cut to them
  // when the list ends.
  std::size_t count = 0;
  bool failed = false;  // a number the reads refuse was met

  bool Reading() const { return out && !failed; }
  void Refuse() { failed = true; }

  // Reads the number that takes exactly [p, numberEnd), as the scan found it.
  void ReadNumber(const char* p, const char* numberEnd) {
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    std::int64_t value = 0;
    int digits = 0;
    for (; p < numberEnd && IsDigit(static_cast<unsigned char>(*p)); ++p, ++digits) {
      if (digits == kMaxDigits) return Refuse();
      value = value * 10 + (*p - '0');
    }
    int decimals = 0;
    if (p < numberEnd && *p == '.') {
      for (++p; p < numberEnd && IsDigit(static_cast<unsigned char>(*p)); ++p, ++decimals) {
        if (decimals == 4) return Refuse();
        value = value * 10 + (*p - '0');
      }
    }
    // An exponent, or more digits than the scaled value keeps exactly.
    if (p != numberEnd || digits == 0) return Refuse();
    value *= kFactor[decimals];
    Room(1);
    (*out)[count++] = negative ? -value : value;
  }

  // Reads the numbers that start at the set bits of starts in the block at p. Their texts
  // are those the scan checks, but a number at the end of the block is only checked with the
  // next block: until then what is read of it may be nonsense, which the caller then drops.
  // The starts come from the block's masks, so that each number is read on its own instead
  // of after the one before it.
  void ReadBlock(const char* p, std::uint64_t starts, const char* end) {
    // A block holds at most 64 numbers. They are stored through a pointer of its own, as a
    // store through the vector would be read back for the next number.
    Room(64);
    std::int64_t* next = out->data() + count;
    for (; starts != 0; starts &= starts - 1) {
      const char* number = p + __builtin_ctzll(starts);
      if (!numbersEndInText) {
        count = static_cast<std::size_t>(next - out->data());
        ReadNumber(number, SkipNumberText(number, end));
        if (failed) return;
        next = out->data() + count;
        continue;
      }
      // The text ends in no part of a number, so each run of digits ends before it.
      const bool negative = *number == '-';
      number += negative || *number == '+';
      const char* const whole = number;
      // Wraps for a long number, which is refused below.
      std::uint64_t value = 0;
      while (IsDigit(static_cast<unsigned char>(*number)))
        value = value * 10 + static_cast<unsigned>(*number++ - '0');
      const std::ptrdiff_t digits = number - whole;
      std::ptrdiff_t decimals = 0;
      if (*number == '.') {
        const char* const fraction = ++number;
        while (IsDigit(static_cast<unsigned char>(*number)))
          value = value * 10 + static_cast<unsigned>(*number++ - '0');
        decimals = number - fraction;
      }
      if (digits == 0 || digits > kMaxDigits || decimals > 4) return Refuse();
      const std::int64_t scaled = static_cast<std::int64_t>(value) * kFactor[decimals];
      *next++ = negative ? -scaled : scaled;
    }
    count = static_cast<std::size_t>(next - out->data());
  }

  // Digits before the point that the reads take; a value then stays below 10^11.
  static constexpr int kMaxDigits = 7;
  // The last byte of the text is no digit, point or sign, so that the reads of ReadBlock
  // stop inside it; else each number is read with checks of the end.
  bool numbersEndInText = false;

  // The numbers read, once the list has ended.
  void Finish() { out->resize(failed ? 0 : count); }

 private:
  void Room(std::size_t more) {
    if (out->size() < count + more) out->resize(std::max(count + more, 2 * out->size()));
  }

  // The end of the digits, point and digits at p, within end.
  static const char* SkipNumberText(const char* p, const char* end) {
    if (p < end && (*p == '-' || *p == '+')) ++p;
    while (p < end && (IsDigit(static_cast<unsigned char>(*p)) || *p == '.')) ++p;
    return p;
  }
};

// ---- lists of numbers, 64 bytes at a time ----------------------------------------------
//
// Inside a list of numbers only white space, digits, signs, points and commas occur. For a
// block of 64 bytes each kind becomes a bit mask, and the parser's rules become mask
// checks, so the scan no longer steps from byte to byte:
//   - a sign or a point is followed by a digit; a point is preceded by one;
//   - the digits after a point are not followed by another point;
//   - a comma is not followed, across white space, by another comma, and none comes before
//     the first value.
// A sign right after a number starts the next number ("1-2" is two), as in the parser.
// Any other byte ends the stretch; the byte-wise scan takes over at the start of the number
// that touches it, so that number is judged with its full context.

struct TBlockMasks {
  std::uint64_t white, digit, sign, point, comma;
};

inline TBlockMasks Classify(const char* q) {
  TBlockMasks m{};
#if defined(__SSE2__)
  const __m128i space = _mm_set1_epi8(32);
  const __m128i zero = _mm_set1_epi8('0');
  const __m128i nine = _mm_set1_epi8(9);
  for (int k = 0; k < 4; ++k) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + 16 * k));
    const __m128i fromZero = _mm_sub_epi8(x, zero);
    const auto bits = [k](__m128i v) {
      return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(v))) << (16 * k);
    };
    m.white |= bits(_mm_cmpeq_epi8(_mm_min_epu8(x, space), x));
    m.digit |= bits(_mm_cmpeq_epi8(_mm_min_epu8(fromZero, nine), fromZero));
    m.sign |= bits(
        _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('-')), _mm_cmpeq_epi8(x, _mm_set1_epi8('+'))));
    m.point |= bits(_mm_cmpeq_epi8(x, _mm_set1_epi8('.')));
    m.comma |= bits(_mm_cmpeq_epi8(x, _mm_set1_epi8(',')));
  }
#else
  for (int i = 0; i < 64; ++i) {
    const unsigned char c = static_cast<unsigned char>(q[i]);
    const std::uint64_t bit = std::uint64_t{1} << i;
    if (c < 33)
      m.white |= bit;
    else if (IsDigit(c))
      m.digit |= bit;
    else if (c == '-' || c == '+')
      m.sign |= bit;
    else if (c == '.')
      m.point |= bit;
    else if (c == ',')
      m.comma |= bit;
  }
#endif
  return m;
}

inline std::uint64_t Below(int bit) {
  return bit >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bit) - 1;
}

inline int HighestBit(std::uint64_t x) {
  return 63 - __builtin_clzll(x);
}

// Without a population-count instruction in the baseline the builtin becomes a library call.
inline int PopCount(std::uint64_t x) {
#if defined(__POPCNT__)
  return __builtin_popcountll(x);
#else
  x -= (x >> 1) & 0x5555555555555555ull;
  x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
  return static_cast<int>((x * 0x0101010101010101ull) >> 56);
#endif
}

// Scans whole blocks of a list from p, where a value or the list's end comes next and no
// comma may. Returns where the byte-wise scan goes on, or null when the text is broken;
// numbers gets the count of numbers passed, afterValue whether the last thing passed was a
// value (so one comma may still follow). The reader, when reading, gets at least the numbers
// passed, and after them perhaps a few the byte-wise scan will take again.
const char* ScanNumberBlocks(const char* p, const char* end, int& numbers, bool& afterValue,
                             TPlainReader& reader) {
  std::uint64_t prevNumber = 0;  // the last byte of the previous block is part of a number
  std::uint64_t prevDigit = 0;
  std::uint64_t needDigit = 0;  // it was a sign or a point
  std::uint64_t prevPoint = 0;
  std::uint64_t fraction = 0;  // digits after a point ran up to its end
  std::uint64_t noComma = 1;   // a comma or the list's start, then only white space
  bool lastWasValue = false;
  const char* runStart = nullptr;  // the number touching the end of the previous block
  int runNumbers = 0;              // numbers counted from runStart on
  int count = 0;

  for (;; p += 64) {
    int cut = 0;
    std::uint64_t number = 0;
    std::uint64_t starts = 0;
    TBlockMasks m{};
    if (end - p >= 64) {
      m = Classify(p);
      number = m.digit | m.sign | m.point;
      const std::uint64_t other = ~(m.white | number | m.comma);
      cut = other ? __builtin_ctzll(other) : 64;
      std::uint64_t bad = (((m.sign | m.point) << 1) | needDigit) & ~m.digit;
      bad |= m.point & ~((m.digit << 1) | prevDigit);
      std::uint64_t fractionEnds;
      const bool carry1 =
          __builtin_add_overflow(m.digit, (m.point << 1) | prevPoint, &fractionEnds);
      const bool carry2 = __builtin_add_overflow(fractionEnds, fraction, &fractionEnds);
      bad |= fractionEnds & ~m.digit & m.point;
      std::uint64_t afterComma;
      const bool carry3 = __builtin_add_overflow(m.white, (m.comma << 1) | noComma, &afterComma);
      bad |= afterComma & ~m.white & m.comma;
      if (bad & Below(cut)) return nullptr;
      starts = m.sign | (m.digit & ~((number << 1) | prevNumber));
      if (reader.Reading()) reader.ReadBlock(p, cut == 64 ? starts : starts & Below(cut), end);
      if (cut == 64) {
        count += PopCount(starts);
        if (number >> 63) {
          const std::uint64_t gaps = ~number;
          if (gaps == 0) {
            if (!prevNumber) {
              runStart = p;
              runNumbers = 0;
            }
            runNumbers += PopCount(starts);
          } else {
            const int from = HighestBit(gaps) + 1;
            runStart = p + from;
            runNumbers = PopCount(starts >> from);
          }
        }
        const std::uint64_t marks = number | m.comma;
        if (marks) lastWasValue = (number >> HighestBit(marks)) & 1;
        prevNumber = number >> 63;
        prevDigit = m.digit >> 63;
        needDigit = (m.sign | m.point) >> 63;
        prevPoint = m.point >> 63;
        fraction = carry1 || carry2;
        noComma = (m.comma >> 63) | static_cast<std::uint64_t>(carry3);
        continue;
      }
    }
    // The stretch ends at bit cut of this block (0 for the end of the text).
    const std::uint64_t passed = Below(cut);
    const bool touches = cut > 0 ? ((number >> (cut - 1)) & 1) != 0 : prevNumber != 0;
    if (touches) {
      afterValue = false;
      const std::uint64_t gaps = ~number & passed;
      if (gaps != 0) {
        const int from = HighestBit(gaps) + 1;
        numbers = count + PopCount(starts & Below(from));
        return p + from;
      }
      if (prevNumber) {
        numbers = count - runNumbers;
        return runStart;
      }
      numbers = count;
      return p;
    }
    numbers = count + PopCount(starts & passed);
    const std::uint64_t marks = (number | m.comma) & passed;
    afterValue = marks ? ((number >> HighestBit(marks)) & 1) != 0 : lastWasValue;
    return p + cut;
  }
}

inline bool Matches(const char* p, const char* end, const char* word, std::size_t n) {
  return static_cast<std::size_t>(end - p) >= n && std::memcmp(p, word, n) == 0;
}

// The wanted field that a key names and that has not been met yet, or null.
JsonScanField* WantedField(const char* key, const char* keyEnd, bool escaped,
                           std::span<JsonScanField> fields) {
  std::string decoded;
  std::string_view name(key + 1, static_cast<std::size_t>(keyEnd - key - 2));
  if (escaped) {
    // Rare enough to decode the way the parser does.
    JsonPtr value = ParseJsonText(std::string_view(key, static_cast<std::size_t>(keyEnd - key)));
    if (!value || value->KindCode() != jsString) return nullptr;
    decoded = static_cast<const TqsJSONstring*>(value.get())->Utf8();
    name = decoded;
  }
  for (JsonScanField& field : fields)
    if (field.kind == jsBase && field.name == name) return &field;
  return nullptr;
}

}  // namespace

JsonScanResult ScanJsonText(std::string_view text, std::span<JsonScanField> fields) {
  for (JsonScanField& field : fields) {
    field.kind = jsBase;
    field.text = {};
    field.count = 0;
    field.scaled = false;
    if (field.scaledValues) field.scaledValues->clear();
  }
  JsonScanResult result;
  const char* p = text.data();
  const char* const end = p + text.size();
  if (p == end) return result;
  if (end - p >= 3 && static_cast<unsigned char>(p[0]) == 0xEF &&
      static_cast<unsigned char>(p[1]) == 0xBB && static_cast<unsigned char>(p[2]) == 0xBF) {
    p += 3;
    if (p == end) return result;
  }

  // isObject[d] tells what the container at depth d is; the top value has depth 1.
  bool isObject[kMaxJsonDepth + 1];
  int depth = 0;
  JsonScanField* target = nullptr;  // top-level field whose value comes next
  JsonScanField* open = nullptr;    // top-level field whose list or object is being scanned
  const char* openBegin = nullptr;
  TqsJSONkind kind = jsBase;
  const char* valueBegin = nullptr;
  bool escaped = false;
  TPlainReader reader;  // reads the numbers of the open field's list when it asks for them

value:
  p = SkipWhite(p, end);
  if (p >= end) return result;
  if (depth == 2 && open) ++open->count;
  valueBegin = p;
  switch (*p) {
    case '{':
    case '[':
      if (depth + 1 > kMaxJsonDepth) return result;
      if (depth == 2 && reader.Reading()) reader.Refuse();
      ++depth;
      isObject[depth] = *p == '{';
      ++p;
      if (depth == 1) result.kind = isObject[1] ? jsObject : jsList;
      if (depth == 2 && target) {
        open = target;
        openBegin = valueBegin;
        target = nullptr;
        // Only a list's numbers are read.
        if (!isObject[2] && open->scaledValues) {
          reader = TPlainReader{open->scaledValues};
          const char last = end[-1];
          reader.numbersEndInText = !IsDigit(static_cast<unsigned char>(last)) && last != '.' &&
                                    last != '-' && last != '+';
        }
      }
      if (isObject[depth]) goto member;
      goto element;
    case '"':
      p = ScanString(p, end, escaped);
      if (!p) return result;
      kind = jsString;
      break;
    case 't':
      if (!Matches(p, end, "true", 4)) return result;
      p += 4;
      kind = jsBoolean;
      break;
    case 'f':
      if (!Matches(p, end, "false", 5)) return result;
      p += 5;
      kind = jsBoolean;
      break;
    case 'n':
      if (!Matches(p, end, "null", 4)) return result;
      p += 4;
      kind = jsNull;
      break;
    default:
      if (*p != '-' && *p != '+' && !IsDigit(static_cast<unsigned char>(*p))) return result;
      p = ScanNumber(p, end);
      if (!p) return result;
      kind = jsNumber;
      break;
  }
  // A list being read holds only numbers.
  if (depth == 2 && reader.Reading()) {
    if (kind == jsNumber)
      reader.ReadNumber(valueBegin, p);
    else
      reader.Refuse();
  }
  if (depth == 0) {
    result.valid = true;
    result.kind = kind;
    return result;
  }
  if (depth == 1 && target) {
    target->kind = kind;
    target->text = std::string_view(valueBegin, static_cast<std::size_t>(p - valueBegin));
    target = nullptr;
  }

next:
  p = SkipWhite(p, end);
  if (p < end && *p == ',') ++p;
  if (isObject[depth]) goto member;

element:
  // Most of a profile is lists of numbers: they are taken here without the general steps.
  {
    int numbers = 0;
    // A few numbers in a row make a list of numbers worth taking by blocks.
    int beforeBlocks = 4;
    for (;;) {
      if (beforeBlocks-- == 0 && end - p >= 64) {
        int passed = 0;
        bool afterValue = false;
        const std::size_t read = reader.count;
        p = ScanNumberBlocks(p, end, passed, afterValue, reader);
        if (!p) return result;
        // What the blocks read beyond the numbers passed is read again below.
        reader.count = read + static_cast<std::size_t>(passed);
        numbers += passed;
        if (afterValue) {
          p = SkipWhite(p, end);
          if (p < end && *p == ',') ++p;
        }
      }
      p = SkipWhite(p, end);
      if (p >= end) return result;
      const unsigned char c = static_cast<unsigned char>(*p);
      if (!IsDigit(c) && c != '-') break;
      const char* const number = p;
      p = ScanNumber(p, end);
      if (!p) return result;
      if (reader.Reading()) reader.ReadNumber(number, p);
      ++numbers;
      p = SkipWhite(p, end);
      if (p < end && *p == ',') ++p;
    }
    if (depth == 2 && open) open->count += numbers;
  }
  if (*p == ']') {
    ++p;
    goto close;
  }
  goto value;

member:
  p = SkipWhite(p, end);
  if (p >= end) return result;
  if (*p == '}') {
    ++p;
    goto close;
  }
  if (*p != '"') return result;
  {
    const char* key = p;
    escaped = false;
    p = ScanString(p, end, escaped);
    if (!p) return result;
    if (depth == 1 && !fields.empty()) target = WantedField(key, p, escaped, fields);
  }
  p = SkipWhite(p, end);
  if (p >= end || *p != ':') return result;
  ++p;
  goto value;

close:
  if (depth == 2 && open) {
    open->kind = isObject[2] ? jsObject : jsList;
    open->text = std::string_view(openBegin, static_cast<std::size_t>(p - openBegin));
    if (reader.out) {
      reader.Finish();
      open->scaled = !reader.failed;
      reader = TPlainReader{};
    }
    open = nullptr;
  }
  --depth;
  if (depth == 0) {
    result.valid = true;
    return result;
  }
  goto next;
}

}  // namespace kavrilo::json
