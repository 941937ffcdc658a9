// Bump allocator for the values of one parsed tree. Memory is returned all at once when the
// arena dies; values freed earlier only run their destructors.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace kavrilo::json {

class JsonArena {
 public:
  JsonArena() = default;
  JsonArena(const JsonArena&) = delete;
  JsonArena& operator=(const JsonArena&) = delete;

  void* Allocate(std::size_t size) {
    size = (size + kAlign - 1) & ~(kAlign - 1);
    if (static_cast<std::size_t>(m_end - m_next) < size) Grow(size);
    void* p = m_next;
    m_next += size;
    return p;
  }

  // Bytes taken from the system, for memory measurements.
  std::size_t Reserved() const { return m_reserved; }

 private:
  static constexpr std::size_t kAlign = alignof(std::max_align_t) > 8 ? 8
                                                                      : alignof(std::max_align_t);
  void Grow(std::size_t atLeast);

  std::vector<std::unique_ptr<std::byte[]>> m_blocks;
  std::byte* m_next = nullptr;
  std::byte* m_end = nullptr;
  std::size_t m_nextBlock = 4096;
  std::size_t m_reserved = 0;
};

}  // namespace kavrilo::json
