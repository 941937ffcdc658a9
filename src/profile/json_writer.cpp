// The generator: compact text whose numbers carry 15 significant digits, written the same way
// on every machine and in every locale.
#include <locale.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>

#include "profile/file_access.h"
#include "profile/json.h"

namespace kavrilo::json {

namespace {

const long double kPow10[] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L, 1e9L,
                              1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L};
constexpr std::uint64_t kTen15 = 1000000000000000ULL;

locale_t CLocale() {
  static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

// Writes digits (significant, trailing zeros already removed) scaled so that the first digit
// stands for 10^exponent.
void EmitDecimal(const char* digits, int count, int exponent, std::string& out) {
  if (exponent >= -4 && exponent < 15) {
    if (exponent >= 0) {
      for (int i = 0; i <= exponent; ++i) out.push_back(i < count ? digits[i] : '0');
      if (count > exponent + 1) {
        out.push_back('.');
        out.append(digits + exponent + 1, static_cast<std::size_t>(count - exponent - 1));
      }
    } else {
      out.append("0.");
      out.append(static_cast<std::size_t>(-exponent - 1), '0');
      out.append(digits, static_cast<std::size_t>(count));
    }
    return;
  }
  out.push_back(digits[0]);
  if (count > 1) {
    out.push_back('.');
    out.append(digits + 1, static_cast<std::size_t>(count - 1));
  }
  out.push_back('E');
  if (exponent < 0) out.push_back('-');
  char buffer[16];
  int n = std::snprintf(buffer, sizeof buffer, "%d", exponent < 0 ? -exponent : exponent);
  out.append(buffer, static_cast<std::size_t>(n));
}

// The significant digits of a (positive, finite) rounded to count digits through the C
// library, exactly; trailing zeros removed. Returns the number of digits, or 0.
int RoundedDigits(long double a, int count, char* digits, int& exponent) {
  char buffer[64];
  locale_t previous = uselocale(CLocale());
  const int n = std::snprintf(buffer, sizeof buffer, "%.*Le", count - 1, a);
  uselocale(previous);
  if (n <= 0) return 0;
  int taken = 0;
  const char* p = buffer;
  while (*p && *p != 'e') {
    if (*p >= '0' && *p <= '9' && taken < count) digits[taken++] = *p;
    ++p;
  }
  exponent = *p == 'e' ? std::atoi(p + 1) : 0;
  while (taken > 1 && digits[taken - 1] == '0') --taken;
  return taken;
}

// Rounds a (positive, finite) to 15 significant digits. Near the largest double those can
// round up beyond it, and a reader of doubles would then see infinity: such a value gets the
// 17 digits that always read back as the same double.
void AppendSlow(long double a, std::string& out) {
  char digits[24];
  int exponent = 0;
  int count = RoundedDigits(a, 15, digits, exponent);
  if (count == 0) {
    out.push_back('0');
    return;
  }
  if (exponent >= 308 && a <= static_cast<long double>(std::numeric_limits<double>::max())) {
    std::string text(digits, static_cast<std::size_t>(count));
    text += 'e' + std::to_string(exponent - (count - 1));
    if (!std::isfinite(strtod_l(text.c_str(), nullptr, CLocale())))
      count = RoundedDigits(a, 17, digits, exponent);
  }
  EmitDecimal(digits, count, exponent, out);
}

}  // namespace

void AppendJsonNumber(long double value, std::string& out) {
  if (!std::isfinite(value)) {
    // No JSON number stands for these; null keeps the text readable by everyone.
    out.append("null");
    return;
  }
  if (value == 0.0L) {
    out.push_back('0');
    return;
  }
  long double a = value;
  if (a < 0) {
    out.push_back('-');
    a = -a;
  }
  if (!(a >= 1e-4L && a < 1e15L)) {
    AppendSlow(a, out);
    return;
  }
  // Fast path: scale to a 15-digit integer. The scaling rounds once (relative error 2^-64),
  // so the rounding to an integer is decided correctly unless the fraction is near one half.
  int exponent = 0;
  if (a >= 1.0L) {
    while (exponent < 14 && a >= kPow10[exponent + 1]) ++exponent;
  } else {
    exponent = -1;
    while (exponent > -4 && a * kPow10[-exponent] < 1.0L) --exponent;
  }
  long double scaled = a * kPow10[14 - exponent];
  if (scaled < 1e14L) {
    AppendSlow(a, out);
    return;
  }
  auto n = static_cast<std::uint64_t>(scaled);
  long double fraction = scaled - static_cast<long double>(n);
  if (std::fabs(fraction - 0.5L) < 1e-3L || n >= kTen15) {
    AppendSlow(a, out);
    return;
  }
  if (fraction > 0.5L) ++n;
  if (n >= kTen15) {
    n /= 10;
    ++exponent;
    if (exponent >= 15) {
      AppendSlow(a, out);
      return;
    }
  }
  char digits[16];
  for (int i = 14; i >= 0; --i) {
    digits[i] = static_cast<char>('0' + n % 10);
    n /= 10;
  }
  int count = 15;
  while (count > 1 && digits[count - 1] == '0') --count;
  EmitDecimal(digits, count, exponent, out);
}

// A number still in the decimal form it was read in: up to 15 digits are written as they are,
// which is what rounding its value to 15 digits gives.
void AppendDecimalNumber(const TqsJSONnumber& number, std::string& out) {
  std::uint64_t digits = number.DecimalDigits();
  if (digits == 0) {
    out.push_back('0');
    return;
  }
  char text[24];
  int count = 0;
  for (std::uint64_t d = digits; d > 0; d /= 10) text[count++] = static_cast<char>('0' + d % 10);
  if (count > 15) {
    AppendJsonNumber(number.Number(), out);
    return;
  }
  std::reverse(text, text + count);
  const int exponent = number.DecimalExponent() + count - 1;
  while (count > 1 && text[count - 1] == '0') --count;
  if (number.DecimalNegative()) out.push_back('-');
  EmitDecimal(text, count, exponent, out);
}

class JsonWriter {
 public:
  explicit JsonWriter(std::string& out) : m_out(out) {}

  void Write(const TqsJSONbase* value) {
    switch (value->KindCode()) {
      case jsNumber: {
        const auto* number = static_cast<const TqsJSONnumber*>(value);
        if (number->IsDecimal())
          AppendDecimalNumber(*number, m_out);
        else
          AppendJsonNumber(number->Number(), m_out);
        return;
      }
      case jsString:
        WriteString(static_cast<const TqsJSONstring*>(value)->Text());
        return;
      case jsBoolean:
        m_out.append(static_cast<const TqsJSONboolean*>(value)->Value() ? "true" : "false");
        return;
      case jsNull:
        m_out.append("null");
        return;
      case jsList: {
        const auto* list = static_cast<const TqsJSONcustomlist*>(value);
        m_out.push_back('[');
        bool first = true;
        for (const TqsJSONbase* child : list->m_items) {
          if (!first) m_out.push_back(',');
          first = false;
          Write(child);
        }
        m_out.push_back(']');
        return;
      }
      case jsObject: {
        const auto* object = static_cast<const TqsJSONcustomlist*>(value);
        m_out.push_back('{');
        bool first = true;
        for (const TqsJSONbase* child : object->m_items) {
          const auto* pair = static_cast<const TqsJSONobjectmethod*>(child);
          if (!first) m_out.push_back(',');
          first = false;
          WriteString(pair->Name());
          m_out.push_back(':');
          if (pair->Value()) Write(pair->Value());
        }
        m_out.push_back('}');
        return;
      }
      default:
        if (const auto* pair = dynamic_cast<const TqsJSONobjectmethod*>(value)) {
          WriteString(pair->Name());
          m_out.push_back(':');
          if (pair->Value()) Write(pair->Value());
        }
        return;
    }
  }

 private:
  void WriteString(const std::u16string& text) {
    m_out.push_back('"');
    bool ascii = true;
    for (char16_t c : text)
      if (c >= 0x80) {
        ascii = false;
        break;
      }
    if (ascii) {
      for (char16_t c : text) WriteByte(static_cast<unsigned char>(c));
    } else {
      WriteUnicode(text);
    }
    m_out.push_back('"');
  }

  // A surrogate without its partner has no UTF-8 form: written raw it would make the file
  // invalid UTF-8, so it goes out as the escape it was read from.
  void WriteUnicode(std::u16string_view text) {
    std::size_t from = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const char16_t c = text[i];
      if (c < 0xD800 || c >= 0xE000) continue;
      if (c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
        ++i;
        continue;
      }
      WriteUtf8(text.substr(from, i - from));
      static const char kHex[] = "0123456789ABCDEF";
      m_out.append("\\u");
      for (int shift = 12; shift >= 0; shift -= 4) m_out.push_back(kHex[(c >> shift) & 15]);
      from = i + 1;
    }
    WriteUtf8(text.substr(from));
  }

  void WriteUtf8(std::u16string_view text) {
    m_utf8.clear();
    AppendUtf8(text, m_utf8);
    for (char c : m_utf8) WriteByte(static_cast<unsigned char>(c));
  }

  void WriteByte(unsigned char c) {
    switch (c) {
      case '"':
        m_out.append("\\\"");
        return;
      case '/':
        m_out.append("\\/");
        return;
      case '\\':
        m_out.append("\\\\");
        return;
      case 8:
        m_out.append("\\b");
        return;
      case 9:
        m_out.append("\\t");
        return;
      case 10:
        m_out.append("\\n");
        return;
      case 12:
        m_out.append("\\f");
        return;
      case 13:
        m_out.append("\\r");
        return;
      default:
        if (c < 32) {
          static const char kHex[] = "0123456789ABCDEF";
          m_out.append("\\u00");
          m_out.push_back(kHex[c >> 4]);
          m_out.push_back(kHex[c & 15]);
        } else {
          m_out.push_back(static_cast<char>(c));
        }
    }
  }

  std::string& m_out;
  std::string m_utf8;
};

void GenerateJsonText(const TqsJSONbase* value, std::string& out) {
  if (!value) return;
  JsonWriter(out).Write(value);
}

std::string GenerateJsonText(const TqsJSONbase* value) {
  std::string out;
  GenerateJsonText(value, out);
  return out;
}

void SaveJsonStream(const TqsJSONbase* value, std::ostream& stream) {
  std::string text = GenerateJsonText(value);
  stream.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void SaveJsonFile(const TqsJSONbase* value, const std::string& fileName) {
  if (!value) return;
  const files::TWriteResult written = files::WriteFileReplacing(fileName, GenerateJsonText(value));
  if (!written.Ok()) throw EJsonFileError(written.message);
}

}  // namespace kavrilo::json
