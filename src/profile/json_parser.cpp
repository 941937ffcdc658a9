// The lenient parser. It accepts what the recording software and older versions of this
// program wrote: optional commas between list elements and pairs, a trailing comma, leading
// zeros and a leading "+" in numbers, any byte below 33 as white space, and ignores text
// after the first complete value.
#include <algorithm>
#include <cerrno>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <locale.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <sstream>

#include "profile/file_access.h"
#include "profile/json.h"
#include "profile/json_arena.h"

namespace kavrilo::json {

namespace {

// Decimal exponents that the exact decimal form of a number covers.
constexpr int kExactPow10 = 27;

inline bool IsDigit(unsigned char c) {
  return static_cast<unsigned>(c - '0') < 10u;
}

locale_t CLocale() {
  static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

// The value of a number that does not fit the exact decimal form (many digits, a large
// exponent). Out of line: profiles hold none, and the number scan stays small.
__attribute__((noinline, cold)) long double ConvertLongNumber(const char* start, const char* end) {
  const char* text = start + (*start == '+' ? 1 : 0);
  const std::string copy(text, end);
  long double value = strtold_l(copy.c_str(), nullptr, CLocale());
  // JSON sets no bound on numbers: one beyond the range is the largest there is, so that a
  // single odd field does not make a whole profile unreadable.
  if (value == HUGE_VALL || value == -HUGE_VALL)
    value = std::copysign(std::numeric_limits<long double>::max(), value);
  if (value == 0.0L) value = 0.0L;  // no negative zero
  return value;
}

struct ParseFailure {
  JsonError error;
  const char* at;
};

}  // namespace

class JsonParser {
 public:
  JsonParser(std::string_view text)
      : m_begin(text.data()), m_p(text.data()), m_end(text.data() + text.size()) {}

  JsonParseResult Run() {
    JsonParseResult result;
    if (m_p == m_end) {
      result.error = JsonError::Empty;
      return result;
    }
    if (m_end - m_p >= 3 && static_cast<unsigned char>(m_p[0]) == 0xEF &&
        static_cast<unsigned char>(m_p[1]) == 0xBB && static_cast<unsigned char>(m_p[2]) == 0xBF) {
      m_p += 3;
      if (m_p == m_end) {
        result.error = JsonError::Empty;
        result.offset = 3;
        return result;
      }
    }
    SkipWhite();
    const char* start = m_p;
    if (m_p < m_end && (*m_p == '[' || *m_p == '{')) m_arena.reset(new JsonArena());
    TqsJSONbase* value = ParseValue(0);
    if (!value) {
      result.error = m_error == JsonError::None ? JsonError::UnexpectedByte : m_error;
      result.offset = static_cast<std::size_t>((m_errorAt ? m_errorAt : start) - m_begin);
      return result;
    }
    if (m_arena) static_cast<TqsJSONcustomlist*>(value)->m_arena = std::move(m_arena);
    result.value.reset(value);
    return result;
  }

  ~JsonParser() {
    for (TqsJSONbase* v : m_stack) delete v;
  }

 private:
  void SkipWhite() {
    // Pretty-printed profiles indent every sample: skip sixteen bytes at a time.
    if (m_p < m_end && static_cast<unsigned char>(*m_p) >= 33) return;
#if defined(__SSE2__)
    while (m_end - m_p >= 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m_p));
      const __m128i white =
          _mm_cmpeq_epi8(_mm_subs_epu8(bytes, _mm_set1_epi8(32)), _mm_setzero_si128());
      const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(white));
      if (mask != 0xFFFFu) {
        m_p += __builtin_ctz(~mask);
        return;
      }
      m_p += 16;
    }
#endif
    while (m_p < m_end && static_cast<unsigned char>(*m_p) < 33) ++m_p;
  }

  TqsJSONbase* Fail(JsonError error, const char* at) {
    if (m_error == JsonError::None) {
      m_error = error;
      m_errorAt = at;
    }
    return nullptr;
  }

  // The top container owns the arena, so it lives on the heap itself.
  template <class T, class... Args>
  T* MakeTop(Args&&... args) {
    return new T(std::forward<Args>(args)...);
  }

  template <class T, class... Args>
  T* Make(Args&&... args) {
    if (!m_arena) return new T(std::forward<Args>(args)...);
    T* value = ::new (m_arena->Allocate(sizeof(T))) T(std::forward<Args>(args)...);
    value->m_inArena = true;
    return value;
  }

  bool Matches(const char* word, std::size_t n) const {
    return static_cast<std::size_t>(m_end - m_p) >= n && std::memcmp(m_p, word, n) == 0;
  }

  TqsJSONbase* ParseValue(int depth) {
    SkipWhite();
    if (m_p >= m_end) return Fail(JsonError::UnexpectedByte, m_p);
    switch (*m_p) {
      case 't':
        if (Matches("true", 4)) {
          m_p += 4;
          return Make<TqsJSONboolean>(true);
        }
        break;
      case 'f':
        if (Matches("false", 5)) {
          m_p += 5;
          return Make<TqsJSONboolean>(false);
        }
        break;
      case 'n':
        if (Matches("null", 4)) {
          m_p += 4;
          return Make<TqsJSONnull>();
        }
        break;
      case '"': {
        std::u16string text;
        if (!ParseString(text)) return nullptr;
        return Make<TqsJSONstring>(std::move(text));
      }
      case '[':
        return ParseList(depth + 1);
      case '{':
        return ParseObject(depth + 1);
      default:
        if (*m_p == '-' || *m_p == '+' || IsDigit(static_cast<unsigned char>(*m_p)))
          return ParseNumber();
        break;
    }
    return Fail(JsonError::UnexpectedByte, m_p);
  }

  // Accumulates the digits at p into mantissa (wrapping beyond 19 digits, which the caller
  // counts) and returns the end of the digits.
  const char* Digits(const char* p, std::uint64_t& mantissa) const {
    std::uint64_t m = mantissa;
    if (m_end - p > 32) {
      // Far from the end: numbers of profiles are short, so the end check can wait.
      const char* limit = p + 32;
      while (p < limit && IsDigit(static_cast<unsigned char>(*p)))
        m = m * 10 + static_cast<unsigned>(*p++ - '0');
      if (p == limit)
        while (p < m_end && IsDigit(static_cast<unsigned char>(*p)))
          m = m * 10 + static_cast<unsigned>(*p++ - '0');
    } else {
      while (p < m_end && IsDigit(static_cast<unsigned char>(*p)))
        m = m * 10 + static_cast<unsigned>(*p++ - '0');
    }
    mantissa = m;
    return p;
  }

  TqsJSONbase* ParseNumber() {
    const char* start = m_p;
    const char* p = m_p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
      negative = *p == '-';
      ++p;
    }
    const char* digitsBegin = p;
    std::uint64_t mantissa = 0;
    p = Digits(p, mantissa);
    if (p == digitsBegin) return Fail(JsonError::BadNumber, start);
    std::ptrdiff_t digits = p - digitsBegin;
    int exponent = 0;
    if (p < m_end && *p == '.') {
      const char* fraction = ++p;
      p = Digits(p, mantissa);
      if (p == fraction) return Fail(JsonError::BadNumber, start);
      digits += p - fraction;
      exponent = -static_cast<int>(std::min<std::ptrdiff_t>(p - fraction, 100000));
    }
    if (p < m_end && (*p == 'e' || *p == 'E')) {
      ++p;
      bool negativeExp = false;
      if (p < m_end && (*p == '+' || *p == '-')) {
        negativeExp = *p == '-';
        ++p;
      }
      if (p >= m_end || !IsDigit(static_cast<unsigned char>(*p)))
        return Fail(JsonError::BadNumber, start);
      int e = 0;
      while (p < m_end && IsDigit(static_cast<unsigned char>(*p))) {
        if (e < 100000) e = e * 10 + (*p - '0');
        ++p;
      }
      exponent += negativeExp ? -e : e;
    }
    m_p = p;

    if (digits <= 19 && exponent >= -kExactPow10 && exponent <= kExactPow10)
      return Make<TqsJSONnumber>(mantissa, exponent, negative);
    return Make<TqsJSONnumber>(ConvertLongNumber(start, p));
  }

  static int HexDigit(unsigned char c) {
    if (IsDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  bool ParseString(std::u16string& out) {
    const char* start = m_p;
    const char* p = m_p + 1;
    bool plain = true;
    while (p < m_end && *p != '"') {
      if (*p == '\\') {
        plain = false;
        p += 2;
      } else {
        if (static_cast<unsigned char>(*p) >= 0x80) plain = false;
        ++p;
      }
    }
    if (p >= m_end) {
      Fail(JsonError::UnterminatedString, start);
      return false;
    }
    const char* contentBegin = start + 1;
    m_p = p + 1;
    if (plain) {
      out.assign(contentBegin, p);
      return true;
    }
    m_scratch.clear();
    for (const char* q = contentBegin; q < p;) {
      if (*q != '\\') {
        m_scratch.push_back(*q++);
        continue;
      }
      char c = q[1];
      q += 2;
      switch (c) {
        case '"':
          m_scratch.push_back('"');
          break;
        case '\'':
          m_scratch.push_back('\'');
          break;
        case '/':
          m_scratch.push_back('/');
          break;
        case '\\':
          m_scratch.push_back('\\');
          break;
        case 'b':
          m_scratch.push_back('\b');
          break;
        case 'f':
          m_scratch.push_back('\f');
          break;
        case 'n':
          m_scratch.push_back('\n');
          break;
        case 'r':
          m_scratch.push_back('\r');
          break;
        case 't':
          m_scratch.push_back('\t');
          break;
        case 'u': {
          unsigned unit = 0;
          for (int k = 0; k < 4; ++k) {
            int h = q + k < p ? HexDigit(static_cast<unsigned char>(q[k])) : -1;
            if (h < 0) {
              Fail(JsonError::BadEscape, q - 2);
              return false;
            }
            unit = unit * 16 + static_cast<unsigned>(h);
          }
          q += 4;
          // Each escape is one code unit; a surrogate gets its own three-byte form, which
          // the decoder turns back into that unit.
          const char16_t unit16 = static_cast<char16_t>(unit);
          AppendUtf8(std::u16string_view(&unit16, 1), m_scratch);
          break;
        }
        default:
          break;  // an unknown escape loses both bytes
      }
    }
    out = Utf8ToUtf16(m_scratch);
    return true;
  }

  TqsJSONbase* ParseList(int depth) {
    const char* start = m_p;
    if (depth > kMaxJsonDepth) return Fail(JsonError::TooDeep, start);
    ++m_p;
    const std::size_t base = m_stack.size();
    bool trivial = m_arena != nullptr;
    for (;;) {
      SkipWhite();
      if (m_p >= m_end) return Unwind(base, JsonError::UnterminatedList, start);
      if (*m_p == ']') break;
      const unsigned char c = static_cast<unsigned char>(*m_p);
      TqsJSONbase* value = (IsDigit(c) || c == '-') ? ParseNumber() : ParseValue(depth);
      if (!value) return Unwind(base, JsonError::UnterminatedList, start);
      trivial = trivial && value->m_kind == jsNumber;
      m_stack.push_back(value);
      SkipWhite();
      if (m_p < m_end && *m_p == ',') ++m_p;
    }
    ++m_p;
    TqsJSONlist* list = depth == 1 ? MakeTop<TqsJSONlist>() : Make<TqsJSONlist>();
    list->m_items.assign(m_stack.begin() + static_cast<std::ptrdiff_t>(base), m_stack.end());
    list->m_arenaScalarsOnly = trivial;
    m_stack.resize(base);
    return list;
  }

  TqsJSONbase* ParseObject(int depth) {
    const char* start = m_p;
    if (depth > kMaxJsonDepth) return Fail(JsonError::TooDeep, start);
    ++m_p;
    const std::size_t base = m_stack.size();
    for (;;) {
      SkipWhite();
      if (m_p >= m_end) return Unwind(base, JsonError::UnterminatedObject, start);
      if (*m_p == '}') break;
      if (*m_p != '"') return Unwind(base, JsonError::BadPair, m_p);
      std::u16string name;
      if (!ParseString(name)) return Unwind(base, JsonError::BadPair, m_p);
      SkipWhite();
      if (m_p >= m_end || *m_p != ':') return Unwind(base, JsonError::BadPair, m_p);
      ++m_p;
      TqsJSONbase* value = ParseValue(depth);
      if (!value) return Unwind(base, JsonError::BadPair, m_p);
      m_stack.push_back(Make<TqsJSONobjectmethod>(std::move(name), value));
      SkipWhite();
      if (m_p < m_end && *m_p == ',') ++m_p;
    }
    ++m_p;
    TqsJSONobject* object = depth == 1 ? MakeTop<TqsJSONobject>(true) : Make<TqsJSONobject>(true);
    object->m_items.assign(m_stack.begin() + static_cast<std::ptrdiff_t>(base), m_stack.end());
    m_stack.resize(base);
    object->BuildIndex();
    return object;
  }

  TqsJSONbase* Unwind(std::size_t base, JsonError error, const char* at) {
    for (std::size_t i = base; i < m_stack.size(); ++i) delete m_stack[i];
    m_stack.resize(base);
    return Fail(error, at);
  }

  const char* m_begin;
  const char* m_p;
  const char* m_end;
  JsonArenaPtr m_arena;
  // Children of the containers being parsed, shared by every level.
  std::vector<TqsJSONbase*> m_stack;
  std::string m_scratch;
  JsonError m_error = JsonError::None;
  const char* m_errorAt = nullptr;
};

JsonParseResult ParseJsonDetailed(std::string_view text) {
  // Values created before a failure belong to the arena, which must outlive their
  // destructors: the parser frees the partial tree before its arena member goes.
  return JsonParser(text).Run();
}

JsonPtr ParseJsonText(std::string_view text) {
  return ParseJsonDetailed(text).value;
}

JsonPtr LoadJsonStream(std::istream& stream) {
  std::string bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
  return ParseJsonText(bytes);
}

JsonPtr LoadJsonFile(const std::string& fileName) {
  files::TFileBuffer buffer;
  const files::TReadResult read = files::ReadRegularFile(fileName, buffer);
  if (read.problem == files::TReadProblem::Missing) return nullptr;
  if (!read.Ok()) throw EJsonFileError(read.message);
  return ParseJsonText(buffer.View());
}

}  // namespace kavrilo::json
