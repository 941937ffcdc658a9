// Reading and replacing whole files whatever a path names: only regular files are read, by
// what a link points to, never more than a bound, and never by waiting on a pipe; a file is
// replaced through a temporary file beside it, so a failure leaves the old one whole.
// Standard library and POSIX only, and unaware of what the bytes mean.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace kavrilo::files {

// Roast recordings stay under 1 MB; nothing larger than this is read, so a hostile or
// mistaken file (a link to an endless device, a growing log) cannot exhaust the memory.
inline constexpr std::size_t kMaxReadSize = std::size_t{64} << 20;

enum class TReadProblem {
  None,
  Missing,     // nothing by that name (or a link to nothing)
  Folder,      // a folder, or a link to one
  NotAFile,    // a pipe, device or socket, or a link to one: never opened for reading
  TooLarge,    // more than the limit, also when it grew while being read
  Unreadable,  // exists but cannot be read (permissions, input/output error)
};

struct TReadResult {
  TReadProblem problem = TReadProblem::None;
  int error = 0;        // the system's error number behind Unreadable
  std::string message;  // what the user is told, naming the file; empty when read
  bool Ok() const { return problem == TReadProblem::None; }
};

// The bytes of the last file read. A caller that reads many files keeps one buffer, so
// the memory is allocated once for the largest file.
class TFileBuffer {
 public:
  std::string_view View() const { return {m_data.get(), m_size}; }

 private:
  friend TReadResult ReadRegularFile(const std::string& path, TFileBuffer& buffer,
                                     std::size_t limit);
  std::unique_ptr<char[]> m_data;
  std::size_t m_capacity = 0;
  std::size_t m_size = 0;
};

// Reads the whole regular file at path (links followed) into buffer; the buffer is empty
// unless the result is Ok. Memory stays below limit + 1 bytes whatever the file does.
TReadResult ReadRegularFile(const std::string& path, TFileBuffer& buffer,
                            std::size_t limit = kMaxReadSize);

struct TWriteResult {
  int error = 0;
  std::string message;  // empty on success
  bool Ok() const { return message.empty(); }
};

// Makes bytes the whole content of path.
// - A regular file, or no file yet: a temporary file beside it is written, flushed to the
//   disk and renamed over it, so the target holds either the old or the new bytes. The
//   new file keeps the old one's permissions (and owner, where the system lets us).
// - A symbolic link is followed: its final target is replaced that way in the target's own
//   folder, and the link stays a link.
// - A pipe or device is written through (opened without waiting for a reader), never
//   replaced by a regular file.
// - A folder, and a file nobody may write (no write permission), are refused.
TWriteResult WriteFileReplacing(const std::string& path, std::string_view bytes);

// Makes bytes a new file at path, never replacing or following whatever holds the name
// already (a file, a link, even a dangling one, a pipe): then error is EEXIST and nothing
// changes. The file appears under its name complete or not at all.
TWriteResult WriteNewFile(const std::string& path, std::string_view bytes);

}  // namespace kavrilo::files
