/*
 * Implements the value tree declared in json.h: arena blocks for parsed values, a destroying
 * delete that hands back only heap memory, conversions between scalars and TqsVariant, owning
 * containers, the name index of objects, and UTF-8/UTF-16 conversion. Containers hold raw child
 * pointers and delete a child whenever it is replaced or removed. Objects wrap anything that is
 * not a pair into an empty-named pair, so PairName may treat every item as a pair. Objects of up
 * to kLinearLookUp pairs find names by scanning; larger ones use a TqsBalTree whose nodes read
 * their keys from the pairs vector, so it is rebuilt whenever positions shift.
 */
#include "profile/json.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "profile/json_arena.h"

namespace kavrilo::json {

// ---- arena ------------------------------------------------------------------------------

void JsonArena::Grow(std::size_t atLeast) {
  // A request larger than the scheduled block gets a block of exactly its size; any space left in
  // the previous block is abandoned, because m_next moves to the new block.
  std::size_t size = std::max(m_nextBlock, atLeast);
  m_blocks.push_back(std::make_unique_for_overwrite<std::byte[]>(size));
  m_next = m_blocks.back().get();
  m_end = m_next + size;
  m_reserved += size;
  // The schedule doubles only while it is below 2^20 bytes, so it stops at the first doubling that
  // reaches that bound.
  if (m_nextBlock < (1u << 20)) m_nextBlock *= 2;
}

void JsonArenaDeleter::operator()(JsonArena* arena) const noexcept {
  delete arena;
}

// ---- base -------------------------------------------------------------------------------

void* TqsJSONbase::operator new(std::size_t size, JsonArena& arena) {
  return arena.Allocate(size);
}

void TqsJSONbase::operator delete(TqsJSONbase* value, std::destroying_delete_t) {
  // The flag is read before the destructor runs, because the object's fields are gone afterwards;
  // arena memory is left for the arena to release as a whole.
  const bool inArena = value->m_inArena;
  value->~TqsJSONbase();
  if (!inArena) ::operator delete(value);
}

void TqsJSONbase::SetChild(int, TqsJSONbase* value) {
  // A value without children has no slot, so ownership is honoured by freeing the value at once.
  delete value;
}

// ---- scalars ----------------------------------------------------------------------------

long double TqsJSONnumber::DecimalValue() const {
  // Both operands are exact (19 digits fit the 64-bit mantissa, and so do the powers of ten
  // up to 10^27), so the one rounding gives the correctly rounded value.
  static const long double kPow10[] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,
                                       1e7L,  1e8L,  1e9L,  1e10L, 1e11L, 1e12L, 1e13L,
                                       1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L, 1e20L,
                                       1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};
  // For example, digits 12345 with exponent -2 give 12345 / 100 = 123.45; the stored exponent
  // stays within ±27, so kPow10 is never indexed past its end.
  const int exponent = DecimalExponent();
  long double value = static_cast<long double>(DecimalDigits());
  if (exponent < 0)
    value /= kPow10[-exponent];
  else if (exponent > 0)
    value *= kPow10[exponent];
  // The value != 0 check keeps a negative zero such as "-0" reading as plain 0.
  return DecimalNegative() && value != 0.0L ? -value : value;
}

// A decimal number is copied in decimal form, so the copy writes back the same digits.
JsonPtr TqsJSONnumber::Clone() const {
  if (m_decimal)
    return std::make_unique<TqsJSONnumber>(DecimalDigits(), DecimalExponent(), DecimalNegative());
  return std::make_unique<TqsJSONnumber>(StoredValue());
}

// True becomes 1 and false 0; text goes through the full parser, so "1e3" sets 1000, while text
// that does not parse to a number, or an empty variant, changes nothing. A parsed value is stored
// through SetNumber, so the decimal form is not kept.
void TqsJSONnumber::SetValue(const TqsVariant& value) {
  if (const auto* d = std::get_if<double>(&value)) {
    SetNumber(*d);
  } else if (const auto* b = std::get_if<bool>(&value)) {
    SetNumber(*b ? 1.0L : 0.0L);
  } else if (const auto* s = std::get_if<std::u16string>(&value)) {
    // Text that is not a number leaves the value unchanged.
    std::string narrow = Utf16ToUtf8(*s);
    if (auto parsed = ParseJsonText(narrow); parsed && parsed->KindCode() == jsNumber)
      SetNumber(static_cast<TqsJSONnumber*>(parsed.get())->Number());
  }
}

TqsJSONstring::TqsJSONstring(std::string_view utf8) : m_text(Utf8ToUtf16(utf8)) {}

std::string TqsJSONstring::Utf8() const {
  return Utf16ToUtf8(m_text);
}

// A number becomes the same text the generator writes for it; an empty variant leaves the text as
// it was.
void TqsJSONstring::SetValue(const TqsVariant& value) {
  if (const auto* s = std::get_if<std::u16string>(&value)) {
    m_text = *s;
  } else if (const auto* d = std::get_if<double>(&value)) {
    std::string text;
    AppendJsonNumber(*d, text);
    m_text = Utf8ToUtf16(text);
  } else if (const auto* b = std::get_if<bool>(&value)) {
    m_text = *b ? u"True" : u"False";
  }
}

// Any nonzero number, NaN included, gives true. Text sets the value only when it is one of the six
// listed spellings; any other text leaves it unchanged.
void TqsJSONboolean::SetValue(const TqsVariant& value) {
  if (const auto* b = std::get_if<bool>(&value)) {
    m_value = *b;
  } else if (const auto* d = std::get_if<double>(&value)) {
    m_value = *d != 0.0;
  } else if (const auto* s = std::get_if<std::u16string>(&value)) {
    if (*s == u"true" || *s == u"True" || *s == u"TRUE") m_value = true;
    if (*s == u"false" || *s == u"False" || *s == u"FALSE") m_value = false;
  }
}

// ---- pair -------------------------------------------------------------------------------

void TqsJSONobjectmethod::SetOwnedValue(TqsJSONbase* value) {
  // Without this check, setting the current value again would delete it and then keep a dangling
  // pointer.
  if (value == m_value) return;
  delete m_value;
  m_value = value;
}

JsonPtr TqsJSONobjectmethod::Clone() const {
  return std::make_unique<TqsJSONobjectmethod>(m_name,
                                               m_value ? m_value->Clone().release() : nullptr);
}

// ---- containers -------------------------------------------------------------------------

TqsJSONcustomlist::~TqsJSONcustomlist() {
  // A container flagged as holding only parsed numbers has nothing to destroy one by one.
  if (m_arenaScalarsOnly) return;
  for (TqsJSONbase* child : m_items) {
    // Parsed scalars other than text own nothing: their arena takes the memory back.
    if (child->m_inArena && child->m_kind != jsString && child->m_kind != jsBase &&
        child->m_kind < jsList)
      continue;
    delete child;
  }
}

TqsJSONbase* TqsJSONcustomlist::GetChild(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return m_items[static_cast<std::size_t>(index)];
}

void TqsJSONcustomlist::SetChild(int index, TqsJSONbase* value) {
  // The flag is cleared first, because the new child may need its own destruction.
  m_arenaScalarsOnly = false;
  // An index out of range frees value, so ownership always passes to the callee.
  if (index < 0 || index >= GetCount()) {
    delete value;
    return;
  }
  TqsJSONbase*& slot = m_items[static_cast<std::size_t>(index)];
  if (slot == value) return;
  delete slot;
  slot = value;
  // Lets an object wrap the new child into a pair and rebuild its name index.
  ItemsChanged();
}

int TqsJSONcustomlist::AddItem(TqsJSONbase* value) {
  m_arenaScalarsOnly = false;
  // A null value is refused with -1. No ItemsChanged follows, because appending shifts no
  // position; the object's override indexes the new pair itself.
  if (!value) return -1;
  m_items.push_back(value);
  return GetCount() - 1;
}

// Constant time, but order changes: removing index 1 from [a,b,c,d] leaves [a,d,c]. Removing the
// last item deletes it, copies the slot onto itself and pops it.
void TqsJSONcustomlist::RemoveAtSwap(int index) {
  if (index < 0 || index >= GetCount()) return;
  auto pos = static_cast<std::size_t>(index);
  delete m_items[pos];
  m_items[pos] = m_items.back();
  m_items.pop_back();
  ItemsChanged();
}

// Keeps the order, shifting every later item down by one.
void TqsJSONcustomlist::RemoveAt(int index) {
  if (index < 0 || index >= GetCount()) return;
  delete m_items[static_cast<std::size_t>(index)];
  m_items.erase(m_items.begin() + index);
  ItemsChanged();
}

int TqsJSONcustomlist::IndexOfItem(const TqsJSONbase* value) const {
  auto it = std::find(m_items.begin(), m_items.end(), value);
  return it == m_items.end() ? -1 : static_cast<int>(it - m_items.begin());
}

void TqsJSONcustomlist::InsertItem(int index, TqsJSONbase* value) {
  m_arenaScalarsOnly = false;
  if (!value) return;
  // For example, index -5 inserts at the front and any index past the end appends.
  index = std::clamp(index, 0, GetCount());
  m_items.insert(m_items.begin() + index, value);
  ItemsChanged();
}

namespace {

template <class T, int kind>
const T* ReadAs(const TqsJSONbase* value) {
  // No value reads as absent; a value of another kind throws instead of yielding a default.
  if (!value) return nullptr;
  if (value->KindCode() != kind) throw EInvalidCast();
  return static_cast<const T*>(value);
}

// Truncates toward zero and saturates: 3.9 gives 3, -3.9 gives -3, 1e10 gives 2147483647, and NaN
// gives 0.
int TruncateToInt(long double x) {
  if (std::isnan(x)) return 0;
  if (x >= 2147483647.0L) return 2147483647;
  if (x <= -2147483648.0L) return -2147483647 - 1;
  return static_cast<int>(x);
}

}  // namespace

int TqsJSONcustomlist::GetIntAt(int index) const {
  // An index out of range gives null from ReadTarget and therefore 0.
  const auto* n = ReadAs<TqsJSONnumber, jsNumber>(ReadTarget(index));
  return n ? TruncateToInt(n->Number()) : 0;
}

std::string TqsJSONcustomlist::GetStringAt(int index) const {
  const auto* s = ReadAs<TqsJSONstring, jsString>(ReadTarget(index));
  return s ? s->Utf8() : std::string();
}

std::u16string TqsJSONcustomlist::GetWideStringAt(int index) const {
  const auto* s = ReadAs<TqsJSONstring, jsString>(ReadTarget(index));
  return s ? s->Text() : std::u16string();
}

double TqsJSONcustomlist::GetDoubleAt(int index) const {
  const auto* n = ReadAs<TqsJSONnumber, jsNumber>(ReadTarget(index));
  return n ? n->AsDouble() : 0.0;
}

bool TqsJSONcustomlist::GetBooleanAt(int index) const {
  const auto* b = ReadAs<TqsJSONboolean, jsBoolean>(ReadTarget(index));
  return b ? b->Value() : false;
}

// ---- list -------------------------------------------------------------------------------

TqsJSONbase* TqsJSONlist::GetField(const TqsVariant& key) {
  if (const auto* d = std::get_if<double>(&key)) {
    // The negated comparison also rejects NaN; a fraction is truncated, so key 2.7 reads child 2.
    // Any key that is not a number returns the list itself.
    if (!(*d >= 0.0 && *d < 2147483647.0)) return nullptr;
    return GetChild(static_cast<int>(*d));
  }
  return this;
}

JsonPtr TqsJSONlist::Clone() const {
  // The copy holds heap values only; no arena is copied.
  auto copy = std::make_unique<TqsJSONlist>();
  copy->m_items.reserve(m_items.size());
  for (const TqsJSONbase* child : m_items) copy->m_items.push_back(child->Clone().release());
  return copy;
}

TqsJSONbase* TqsJSONlist::ElementAt(int index, std::u16string& name) const {
  TqsJSONbase* child = GetChild(index);
  // The decimal digits are ASCII, so each char widens to one code unit: index 12 gives u"12".
  std::string digits = std::to_string(index);
  name.assign(digits.begin(), digits.end());
  return child;
}

void TqsJSONlist::InsertItem(int index, double value) {
  TqsJSONcustomlist::InsertItem(index, new TqsJSONnumber(value));
}

void TqsJSONlist::InsertItem(int index, int value) {
  TqsJSONcustomlist::InsertItem(index, new TqsJSONnumber(value));
}

// ---- name index -------------------------------------------------------------------------

namespace {
const std::u16string& PairName(const std::vector<TqsJSONbase*>& pairs, int position) {
  return static_cast<const TqsJSONobjectmethod*>(pairs[static_cast<std::size_t>(position)])->Name();
}
}  // namespace

void TqsBalTree::Clear() {
  m_nodes.clear();
  m_root = -1;
}

// An AA-tree skew: a left child on the same level is rotated up to the right.
std::int32_t TqsBalTree::Skew(std::int32_t t) {
  if (t < 0) return t;
  std::int32_t l = m_nodes[t].left;
  if (l >= 0 && m_nodes[l].level == m_nodes[t].level) {
    m_nodes[t].left = m_nodes[l].right;
    m_nodes[l].right = t;
    return l;
  }
  return t;
}

std::int32_t TqsBalTree::Split(std::int32_t t) {
  if (t < 0) return t;
  std::int32_t r = m_nodes[t].right;
  // An AA-tree split: two right links on one level make the middle node rise one level.
  if (r >= 0 && m_nodes[r].right >= 0 && m_nodes[m_nodes[r].right].level == m_nodes[t].level) {
    m_nodes[t].right = m_nodes[r].left;
    m_nodes[r].left = t;
    m_nodes[r].level++;
    return r;
  }
  return t;
}

// Nodes are addressed by index, so the push_back inside the recursion may reallocate m_nodes
// without invalidating anything. A new node starts at level 1. A duplicate name adds no node, so
// Find keeps returning the earlier position.
std::int32_t TqsBalTree::InsertAt(const std::vector<TqsJSONbase*>& pairs, std::int32_t t,
                                  std::u16string_view name, int position) {
  if (t < 0) {
    m_nodes.push_back(Node{position, -1, -1, 1});
    return static_cast<std::int32_t>(m_nodes.size() - 1);
  }
  int cmp = name.compare(PairName(pairs, m_nodes[t].position));
  if (cmp == 0) return t;  // the first pair of a name keeps the entry
  if (cmp < 0) {
    std::int32_t child = InsertAt(pairs, m_nodes[t].left, name, position);
    m_nodes[t].left = child;
  } else {
    std::int32_t child = InsertAt(pairs, m_nodes[t].right, name, position);
    m_nodes[t].right = child;
  }
  return Split(Skew(t));
}

void TqsBalTree::Insert(const std::vector<TqsJSONbase*>& pairs, int position) {
  m_root = InsertAt(pairs, m_root, PairName(pairs, position), position);
}

int TqsBalTree::Find(const std::vector<TqsJSONbase*>& pairs, std::u16string_view name) const {
  std::int32_t t = m_root;
  while (t >= 0) {
    const Node& node = m_nodes[t];
    int cmp = name.compare(PairName(pairs, node.position));
    if (cmp == 0) return node.position;
    t = cmp < 0 ? node.left : node.right;
  }
  return -1;
}

// Recursive: the length in nodes of the longest path from t down to an empty link.
int TqsBalTree::HeightOf(std::int32_t t) const {
  if (t < 0) return 0;
  return 1 + std::max(HeightOf(m_nodes[t].left), HeightOf(m_nodes[t].right));
}

int TqsBalTree::Height() const {
  return HeightOf(m_root);
}

// ---- object -----------------------------------------------------------------------------

TqsJSONbase* TqsJSONobject::GetField(const TqsVariant& key) {
  if (const auto* s = std::get_if<std::u16string>(&key)) return FieldByName(*s);
  if (const auto* d = std::get_if<double>(&key)) {
    // Numeric keys are handled as for lists: a fraction is truncated and NaN or anything out of
    // range gives null.
    if (!(*d >= 0.0 && *d < 2147483647.0)) return nullptr;
    return GetChild(static_cast<int>(*d));
  }
  return this;
}

JsonPtr TqsJSONobject::Clone() const {
  // IndexPair after each append builds the tree once the copy passes kLinearLookUp pairs, exactly
  // as appending pairs one by one does.
  auto copy = std::make_unique<TqsJSONobject>(m_indexed);
  copy->m_items.reserve(m_items.size());
  for (const TqsJSONbase* child : m_items) {
    copy->m_items.push_back(child->Clone().release());
    copy->IndexPair(copy->GetCount() - 1);
  }
  return copy;
}

TqsJSONbase* TqsJSONobject::ElementAt(int index, std::u16string& name) const {
  name = NameAt(index);
  return FieldAt(index);
}

namespace {
TqsJSONbase* AsPair(TqsJSONbase* value) {
  // Pairs and null pass through unchanged; anything else gets an empty name, which is indexed like
  // any other.
  if (!value || dynamic_cast<TqsJSONobjectmethod*>(value)) return value;
  return new TqsJSONobjectmethod(std::u16string(), value);
}
}  // namespace

int TqsJSONobject::AddItem(TqsJSONbase* value) {
  if (!value) return -1;
  int position = TqsJSONcustomlist::AddItem(AsPair(value));
  IndexPair(position);
  return position;
}

void TqsJSONobject::InsertItem(int index, TqsJSONbase* value) {
  // The base insertion calls ItemsChanged, so the index is rebuilt for the shifted positions.
  TqsJSONcustomlist::InsertItem(index, AsPair(value));
}

bool TqsJSONobject::UsesTree() const {
  return m_indexed && GetCount() > kLinearLookUp;
}

// Called right after appending at position. The ninth pair, at position 8, makes the count 9 and
// UsesTree true for the first time, so positions 0 to 8 are indexed together; each later append
// inserts only its own node.
void TqsJSONobject::IndexPair(int position) {
  if (!UsesTree()) return;
  if (position == kLinearLookUp) {
    // The object just outgrew the linear look-up: index every pair so far.
    BuildIndex();
    return;
  }
  m_index.Insert(m_items, position);
}

void TqsJSONobject::BuildIndex() {
  m_index.Clear();
  if (!UsesTree()) return;
  m_index.Reserve(m_items.size());
  // Insertion in position order lets the first pair of a repeated name keep the entry.
  for (int i = 0; i < GetCount(); ++i) m_index.Insert(m_items, i);
}

void TqsJSONobject::ItemsChanged() {
  // Keeps the look-up sound after a pair was moved, removed or replaced by something else.
  for (TqsJSONbase*& item : m_items) item = AsPair(item);
  BuildIndex();
}

int TqsJSONobject::AddField(std::u16string_view name, TqsJSONbase* value) {
  if (!value) return -1;
  m_items.push_back(new TqsJSONobjectmethod(std::u16string(name), value));
  int position = GetCount() - 1;
  IndexPair(position);
  return position;
}

int TqsJSONobject::AddField(std::string_view name, TqsJSONbase* value) {
  return AddField(std::u16string_view(Utf8ToUtf16(name)), value);
}

int TqsJSONobject::AddField(std::string_view name, std::string_view utf8Text) {
  return AddField(name, new TqsJSONstring(utf8Text));
}

int TqsJSONobject::AddField(std::string_view name, int value) {
  return AddField(name, new TqsJSONnumber(value));
}

int TqsJSONobject::IndexOfName(std::u16string_view name) const {
  if (UsesTree()) return m_index.Find(m_items, name);
  // Below the tree threshold the scan also stops at the first pair with the name.
  for (int i = 0; i < GetCount(); ++i)
    if (PairName(m_items, i) == name) return i;
  return -1;
}

int TqsJSONobject::IndexOfName(std::string_view name) const {
  // Profile keys are ASCII: widen without a decoder.
  char16_t buffer[64];
  // Names of up to 64 bytes, all below 0x80, are widened byte by byte into the stack buffer; for
  // example "roastTime" becomes nine code units without any decoding or allocation.
  if (name.size() <= std::size(buffer) && std::all_of(name.begin(), name.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x80;
      })) {
    std::copy(name.begin(), name.end(), buffer);
    return IndexOfName(std::u16string_view(buffer, name.size()));
  }
  return IndexOfName(std::u16string_view(Utf8ToUtf16(name)));
}

TqsJSONbase* TqsJSONobject::FieldByName(std::u16string_view name) const {
  // A missing name gives index -1, and FieldAt(-1) gives null.
  return FieldAt(IndexOfName(name));
}

TqsJSONbase* TqsJSONobject::FieldByName(std::string_view name) const {
  return FieldAt(IndexOfName(name));
}

std::u16string TqsJSONobject::NameAt(int index) const {
  const auto* pair = static_cast<const TqsJSONobjectmethod*>(GetChild(index));
  return pair ? pair->Name() : std::u16string();
}

TqsJSONbase* TqsJSONobject::FieldAt(int index) const {
  const auto* pair = static_cast<const TqsJSONobjectmethod*>(GetChild(index));
  return pair ? pair->Value() : nullptr;
}

int TqsJSONobject::GetIntByName(std::string_view name) const {
  // A missing name gives -1, so the typed read falls back to its default: 0, empty text or 0.0.
  return GetIntAt(IndexOfName(name));
}

double TqsJSONobject::GetDoubleByName(std::string_view name) const {
  return GetDoubleAt(IndexOfName(name));
}

std::string TqsJSONobject::GetStringByName(std::string_view name) const {
  return GetStringAt(IndexOfName(name));
}

// ---- UTF-8 ------------------------------------------------------------------------------

std::u16string Utf8ToUtf16(std::string_view in) {
  std::u16string out;
  // Every byte yields at most one code unit, so the input size is enough.
  out.reserve(in.size());
  const auto* p = reinterpret_cast<const unsigned char*>(in.data());
  const unsigned char* end = p + in.size();
  auto cont = [&](std::ptrdiff_t k) { return p + k < end && (p[k] & 0xC0) == 0x80; };
  while (p < end) {
    unsigned c = *p;
    if (c < 0x80) {
      out.push_back(static_cast<char16_t>(c));
      ++p;
    } else if (c >= 0xC2 && c < 0xE0 && cont(1)) {
      out.push_back(static_cast<char16_t>(((c & 0x1F) << 6) | (p[1] & 0x3F)));
      p += 2;
    } else if (c >= 0xE0 && c < 0xF0 && cont(1) && cont(2)) {
      unsigned cp = ((c & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F);
      // An overlong form is replaced and only its lead byte skipped; each continuation byte then
      // becomes U+FFFD of its own.
      if (cp < 0x800) {
        out.push_back(u'\uFFFD');
        ++p;
        continue;
      }
      out.push_back(static_cast<char16_t>(cp));  // encoded surrogates stay code units
      p += 3;
    } else if (c >= 0xF0 && c < 0xF5 && cont(1) && cont(2) && cont(3)) {
      unsigned cp =
          ((c & 0x07) << 18) | ((p[1] & 0x3F) << 12) | ((p[2] & 0x3F) << 6) | (p[3] & 0x3F);
      if (cp < 0x10000 || cp > 0x10FFFF) {
        out.push_back(u'\uFFFD');
        ++p;
        continue;
      }
      cp -= 0x10000;
      // For example F0 9F 98 80 gives 0x1F600; minus 0x10000 that is 0xF600, which splits into
      // high unit D83D and low unit DE00.
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
      p += 4;
    } else {
      // A stray continuation byte, an invalid lead byte or a truncated sequence costs one U+FFFD
      // per byte.
      out.push_back(u'\uFFFD');
      ++p;
    }
  }
  return out;
}

// Appends to out without clearing it. For example U+00E9 becomes C3 A9.
void AppendUtf8(std::u16string_view in, std::string& out) {
  for (std::size_t i = 0; i < in.size(); ++i) {
    unsigned c = in[i];
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c >= 0xD800 && c < 0xDC00 && i + 1 < in.size() && in[i + 1] >= 0xDC00 &&
               in[i + 1] < 0xE000) {
      unsigned cp = 0x10000 + ((c - 0xD800) << 10) + (in[i + 1] - 0xDC00u);
      ++i;
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      // Other BMP units, lone surrogates included, become three bytes, which Utf8ToUtf16 reads
      // back as the same unit.
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
}

std::string Utf16ToUtf8(std::u16string_view in) {
  std::string out;
  // One byte per unit is a lower bound and exact for ASCII text.
  out.reserve(in.size());
  AppendUtf8(in, out);
  return out;
}

}  // namespace kavrilo::json
