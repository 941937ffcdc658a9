// The JSON value tree through which every profile file is read and written: typed values
// owned by their containers, objects that keep their fields in order beside a name index,
// a lenient parser and a generator whose compact output is byte-for-byte stable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kavrilo::json {

class JsonArena;
struct JsonArenaDeleter {
  void operator()(JsonArena* arena) const noexcept;
};
using JsonArenaPtr = std::unique_ptr<JsonArena, JsonArenaDeleter>;

// The variant that GetValue returns and SetValue takes: none, number, text or boolean.
using TqsVariant = std::variant<std::monostate, double, std::u16string, bool>;

// Raised by a typed read of a value that is present with another kind.
class EInvalidCast : public std::runtime_error {
 public:
  EInvalidCast() : std::runtime_error("Invalid class typecast") {}
};

// Raised by LoadJsonFile and SaveJsonFile when the file cannot be read or written; the old
// file is then untouched.
class EJsonFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum TqsJSONkind : int {
  jsBase = 0,
  jsNumber = 1,
  jsString = 2,
  jsBoolean = 3,
  jsNull = 4,
  jsList = 5,
  jsObject = 6,
};

// Base of every value. Values that the parser creates live in an arena owned by the
// top container of the parsed tree; deleting such a value runs its destructor and leaves the
// memory to the arena, so a parsed profile costs one allocation per few thousand values.
class TqsJSONbase {
 public:
  TqsJSONbase() = default;
  explicit TqsJSONbase(std::uint8_t kind) : m_kind(kind) {}
  TqsJSONbase(const TqsJSONbase&) = delete;
  TqsJSONbase& operator=(const TqsJSONbase&) = delete;
  virtual ~TqsJSONbase() = default;

  virtual TqsVariant GetValue() const { return {}; }
  virtual void SetValue(const TqsVariant&) {}
  virtual TqsJSONbase* GetChild(int) const { return nullptr; }
  // Takes ownership of value; frees it when index is out of range.
  virtual void SetChild(int, TqsJSONbase* value);
  virtual int GetCount() const { return 0; }
  virtual TqsJSONbase* GetField(const TqsVariant&) { return this; }
  virtual int KindCode() const { return jsBase; }
  // The kind code without a virtual call, for the hot loops of parsing and writing.
  int Kind() const { return m_kind; }
  virtual const char* KindName() const { return "jsBase"; }

  // A deep copy, allocated on the heap.
  virtual std::unique_ptr<TqsJSONbase> Clone() const = 0;

  // Heap allocation for values the program makes; arena allocation for the parser.
  static void* operator new(std::size_t size) { return ::operator new(size); }
  static void* operator new(std::size_t size, JsonArena& arena);
  static void operator delete(void*, JsonArena&) noexcept {}
  static void operator delete(void* memory) noexcept { ::operator delete(memory); }
  // Runs the (virtual) destructor and returns heap memory; arena memory stays with its arena.
  void operator delete(TqsJSONbase* value, std::destroying_delete_t);

 protected:
  friend class JsonParser;
  friend class TqsJSONcustomlist;
  std::uint8_t m_kind = jsBase;
  bool m_inArena = false;
};

using JsonPtr = std::unique_ptr<TqsJSONbase>;

class TqsJSONnumber final : public TqsJSONbase {
 public:
  TqsJSONnumber() : TqsJSONbase(jsNumber) { SetNumber(0.0L); }
  explicit TqsJSONnumber(long double value) : TqsJSONbase(jsNumber) { SetNumber(value); }
  // A number read from text: its decimal digits (at most 19) and the power of ten (at most
  // 27 either way), kept as they are until the value is asked for. Parsing then needs no
  // floating point, and writing a number of up to 15 digits gives back its own digits.
  TqsJSONnumber(std::uint64_t digits, int exponent, bool negative);

  long double Number() const;
  // The value as the nearest double (what GetValue gives); beyond the range of doubles the
  // largest one of that sign.
  double AsDouble() const;
  void SetNumber(long double value);

  // The decimal form, when the number still has it.
  bool IsDecimal() const { return m_decimal; }
  std::uint64_t DecimalDigits() const;
  int DecimalExponent() const { return static_cast<signed char>(m_raw[8]); }
  bool DecimalNegative() const { return m_raw[9] != 0; }

  TqsVariant GetValue() const override { return AsDouble(); }
  void SetValue(const TqsVariant& value) override;
  int KindCode() const override { return jsNumber; }
  const char* KindName() const override { return "jsNumber"; }
  JsonPtr Clone() const override;

 private:
  long double DecimalValue() const;
  long double StoredValue() const;

  // The significant bytes of the extended-precision value, unaligned, so that a number
  // takes 24 bytes instead of 32; or the decimal form: eight bytes of digits, the exponent
  // and the sign.
  static constexpr std::size_t kBytes = sizeof(long double) == 16 ? 10 : sizeof(long double);
  static_assert(kBytes >= 10);
  unsigned char m_raw[kBytes];
  bool m_decimal = false;
};

#if defined(__x86_64__) && !defined(__clang_analyzer__)
// Ten-byte loads and stores straight between the x87 unit and the unaligned field: a copy
// through a temporary would stall on store forwarding for every number.
struct TRaw10 {
  unsigned char b[10];
};
static_assert(sizeof(long double) == 16);

inline long double TqsJSONnumber::StoredValue() const {
  long double value;
  asm("fldt %1" : "=t"(value) : "m"(*reinterpret_cast<const TRaw10*>(m_raw)));
  return value;
}

inline void TqsJSONnumber::SetNumber(long double value) {
  m_decimal = false;
  asm("fstpt %0" : "=m"(*reinterpret_cast<TRaw10*>(m_raw)) : "t"(value) : "st");
}
#else
inline long double TqsJSONnumber::StoredValue() const {
  long double value = 0.0L;
  std::memcpy(&value, m_raw, kBytes);
  return value;
}

inline void TqsJSONnumber::SetNumber(long double value) {
  m_decimal = false;
  std::memcpy(m_raw, &value, kBytes);
}
#endif

inline TqsJSONnumber::TqsJSONnumber(std::uint64_t digits, int exponent, bool negative)
    : TqsJSONbase(jsNumber), m_decimal(true) {
  std::memcpy(m_raw, &digits, 8);
  m_raw[8] = static_cast<unsigned char>(static_cast<signed char>(exponent));
  m_raw[9] = negative ? 1 : 0;
}

inline std::uint64_t TqsJSONnumber::DecimalDigits() const {
  std::uint64_t digits;
  std::memcpy(&digits, m_raw, 8);
  return digits;
}

inline long double TqsJSONnumber::Number() const {
  return m_decimal ? DecimalValue() : StoredValue();
}

inline double TqsJSONnumber::AsDouble() const {
  if (m_decimal) {
    // Digits below 2^53 and powers of ten up to 10^22 are exact doubles: one rounding
    // gives the correctly rounded double without going through extended precision.
    static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const std::uint64_t digits = DecimalDigits();
    const int exponent = DecimalExponent();
    if (digits < (std::uint64_t{1} << 53) && exponent >= -22 && exponent <= 22) {
      double value = static_cast<double>(digits);
      value = exponent < 0 ? value / kPow10[-exponent] : value * kPow10[exponent];
      return DecimalNegative() && value != 0.0 ? -value : value;
    }
  }
  // Beyond the range of a double a number reads as the largest double, not as infinity.
  const long double value = Number();
  constexpr long double kLargest = std::numeric_limits<double>::max();
  if (value > kLargest) return std::numeric_limits<double>::max();
  if (value < -kLargest) return -std::numeric_limits<double>::max();
  return static_cast<double>(value);
}

class TqsJSONstring final : public TqsJSONbase {
 public:
  TqsJSONstring() : TqsJSONbase(jsString) {}
  explicit TqsJSONstring(std::u16string text) : TqsJSONbase(jsString), m_text(std::move(text)) {}
  // From UTF-8 text.
  explicit TqsJSONstring(std::string_view utf8);

  const std::u16string& Text() const { return m_text; }
  std::string Utf8() const;
  void SetText(std::u16string text) { m_text = std::move(text); }

  TqsVariant GetValue() const override { return m_text; }
  void SetValue(const TqsVariant& value) override;
  int KindCode() const override { return jsString; }
  const char* KindName() const override { return "jsString"; }
  JsonPtr Clone() const override { return std::make_unique<TqsJSONstring>(m_text); }

 private:
  std::u16string m_text;
};

class TqsJSONboolean final : public TqsJSONbase {
 public:
  TqsJSONboolean() : TqsJSONbase(jsBoolean) {}
  explicit TqsJSONboolean(bool value) : TqsJSONbase(jsBoolean), m_value(value) {}
  bool Value() const { return m_value; }

  TqsVariant GetValue() const override { return m_value; }
  void SetValue(const TqsVariant& value) override;
  int KindCode() const override { return jsBoolean; }
  const char* KindName() const override { return "jsBoolean"; }
  JsonPtr Clone() const override { return std::make_unique<TqsJSONboolean>(m_value); }

 private:
  bool m_value = false;
};

class TqsJSONnull final : public TqsJSONbase {
 public:
  TqsJSONnull() : TqsJSONbase(jsNull) {}
  int KindCode() const override { return jsNull; }
  const char* KindName() const override { return "jsNull"; }
  JsonPtr Clone() const override { return std::make_unique<TqsJSONnull>(); }
};

// One name/value pair of an object; owns its value.
class TqsJSONobjectmethod final : public TqsJSONbase {
 public:
  TqsJSONobjectmethod(std::u16string name, TqsJSONbase* value)
      : m_name(std::move(name)), m_value(value) {}
  ~TqsJSONobjectmethod() override { delete m_value; }

  const std::u16string& Name() const { return m_name; }
  TqsJSONbase* Value() const { return m_value; }
  void SetOwnedValue(TqsJSONbase* value);

  JsonPtr Clone() const override;

 private:
  std::u16string m_name;
  TqsJSONbase* m_value;
};

// Common base of lists and objects: an ordered sequence of owned children.
class TqsJSONcustomlist : public TqsJSONbase {
 public:
  explicit TqsJSONcustomlist(std::uint8_t kind) : TqsJSONbase(kind) {}
  ~TqsJSONcustomlist() override;

  TqsJSONbase* GetChild(int index) const override;
  void SetChild(int index, TqsJSONbase* value) override;
  int GetCount() const override { return static_cast<int>(m_items.size()); }

  virtual TqsJSONbase* ElementAt(int index, std::u16string& name) const = 0;
  virtual int AddItem(TqsJSONbase* value);
  virtual void RemoveAtSwap(int index);
  virtual void RemoveAt(int index);
  virtual int IndexOfItem(const TqsJSONbase* value) const;
  virtual void InsertItem(int index, TqsJSONbase* value);
  // Typed reads of the index-th child (for an object: the index-th field's value).
  // Absent child: 0, empty text or false. Other kind present: EInvalidCast.
  virtual int GetIntAt(int index) const;
  virtual std::string GetStringAt(int index) const;
  virtual std::u16string GetWideStringAt(int index) const;
  virtual double GetDoubleAt(int index) const;
  virtual bool GetBooleanAt(int index) const;

  void Reserve(std::size_t count) { m_items.reserve(count); }
  // GetChild without the virtual call, for loops over long series.
  TqsJSONbase* ItemAt(int index) const {
    return static_cast<std::size_t>(index) < m_items.size()
               ? m_items[static_cast<std::size_t>(index)]
               : nullptr;
  }

 protected:
  // The value a typed read looks at: the child itself, or a field's value.
  virtual TqsJSONbase* ReadTarget(int index) const { return GetChild(index); }
  virtual void ItemsChanged() {}

  friend class JsonParser;
  friend class JsonWriter;
  std::vector<TqsJSONbase*> m_items;
  // Set on the top container of a parsed tree: the memory of every parsed value below it.
  JsonArenaPtr m_arena;
  // Every child is a parsed number: nothing to destroy one by one. Any change clears it.
  bool m_arenaScalarsOnly = false;
};

class TqsJSONlist final : public TqsJSONcustomlist {
 public:
  TqsJSONlist() : TqsJSONcustomlist(jsList) {}
  TqsJSONbase* GetField(const TqsVariant& key) override;
  int KindCode() const override { return jsList; }
  const char* KindName() const override { return "jsList"; }
  JsonPtr Clone() const override;

  TqsJSONbase* ElementAt(int index, std::u16string& name) const override;
  using TqsJSONcustomlist::InsertItem;
  void InsertItem(int index, double value);
  void InsertItem(int index, int value);
};

// Maps field names to the position of their first pair. An AA-tree kept in one array:
// nodes refer to each other by index, and a node's key is read from the object's pairs.
class TqsBalTree {
 public:
  // Inserts name at position; a name already present keeps its first position.
  void Insert(const std::vector<TqsJSONbase*>& pairs, int position);
  int Find(const std::vector<TqsJSONbase*>& pairs, std::u16string_view name) const;
  void Clear();
  void Reserve(std::size_t count) { m_nodes.reserve(count); }
  int Height() const;

 private:
  struct Node {
    std::int32_t position;
    std::int32_t left;
    std::int32_t right;
    std::int32_t level;
  };
  std::int32_t Skew(std::int32_t t);
  std::int32_t Split(std::int32_t t);
  std::int32_t InsertAt(const std::vector<TqsJSONbase*>& pairs, std::int32_t t,
                        std::u16string_view name, int position);
  int HeightOf(std::int32_t t) const;

  std::vector<Node> m_nodes;
  std::int32_t m_root = -1;
};

class TqsJSONobject final : public TqsJSONcustomlist {
 public:
  explicit TqsJSONobject(bool indexed = true) : TqsJSONcustomlist(jsObject), m_indexed(indexed) {}
  static std::unique_ptr<TqsJSONobject> CreateObject(bool indexed = true) {
    return std::make_unique<TqsJSONobject>(indexed);
  }

  TqsJSONbase* GetField(const TqsVariant& key) override;
  int KindCode() const override { return jsObject; }
  const char* KindName() const override { return "jsObject"; }
  JsonPtr Clone() const override;

  TqsJSONbase* ElementAt(int index, std::u16string& name) const override;
  // Objects hold pairs; anything else is wrapped into a pair with an empty name.
  int AddItem(TqsJSONbase* value) override;
  void InsertItem(int index, TqsJSONbase* value) override;

  // Appends a pair; takes ownership of value. Returns its position, or -1 for no value.
  int AddField(std::u16string_view name, TqsJSONbase* value);
  int AddField(std::string_view name, TqsJSONbase* value);
  int AddField(std::string_view name, std::string_view utf8Text);
  int AddField(std::string_view name, int value);

  int IndexOfName(std::u16string_view name) const;
  int IndexOfName(std::string_view name) const;
  TqsJSONbase* FieldByName(std::u16string_view name) const;
  TqsJSONbase* FieldByName(std::string_view name) const;
  std::u16string NameAt(int index) const;
  TqsJSONbase* FieldAt(int index) const;

  int GetIntByName(std::string_view name) const;
  double GetDoubleByName(std::string_view name) const;
  std::string GetStringByName(std::string_view name) const;

  bool Indexed() const { return m_indexed; }
  const TqsBalTree& NameIndex() const { return m_index; }

 protected:
  TqsJSONbase* ReadTarget(int index) const override { return FieldAt(index); }
  // Pairs moved or removed: the positions in the index are rebuilt from the pairs.
  void ItemsChanged() override;

 private:
  friend class JsonParser;
  void IndexPair(int position);
  void BuildIndex();
  // Objects of a few pairs find a name faster by looking at each pair than through a tree;
  // the tree is built once an object has more pairs than this.
  static constexpr int kLinearLookUp = 8;
  bool UsesTree() const;

  bool m_indexed;
  TqsBalTree m_index;
};

// Why a text did not parse and where; ParseJsonText itself only says "no value".
enum class JsonError {
  None,
  Empty,
  UnexpectedByte,
  BadNumber,
  UnterminatedString,
  BadEscape,
  UnterminatedList,
  UnterminatedObject,
  BadPair,
  TooDeep,
};

struct JsonParseResult {
  JsonPtr value;
  JsonError error = JsonError::None;
  std::size_t offset = 0;
};

// Containers nested deeper than this make the text fail to parse.
inline constexpr int kMaxJsonDepth = 512;

JsonParseResult ParseJsonDetailed(std::string_view text);
JsonPtr ParseJsonText(std::string_view text);
std::string GenerateJsonText(const TqsJSONbase* value);
// Appends the generated text of value to out.
void GenerateJsonText(const TqsJSONbase* value, std::string& out);
// The text GenerateJsonText writes for one number.
void AppendJsonNumber(long double value, std::string& out);

JsonPtr LoadJsonStream(std::istream& stream);
// No file: no value (no error). Anything but a regular file (followed through links) of at
// most files::kMaxReadSize bytes raises EJsonFileError, without waiting on a pipe.
JsonPtr LoadJsonFile(const std::string& fileName);
void SaveJsonStream(const TqsJSONbase* value, std::ostream& stream);
// Writes by files::WriteFileReplacing (a temporary file renamed over the target, links
// followed, pipes and devices written through); a failure raises EJsonFileError and leaves
// the old file as it was. No value: nothing is written.
void SaveJsonFile(const TqsJSONbase* value, const std::string& fileName);

// UTF-8 to UTF-16 and back. Encoded surrogates are read as single code units and lone
// surrogates written that way, so any UTF-16 text survives the trip; invalid bytes
// become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);
void AppendUtf8(std::u16string_view utf16, std::string& out);

}  // namespace kavrilo::json
