#include "profile/file_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace kavrilo::files {

namespace {

std::string Quoted(const std::string& path) {
  return "\"" + path + "\"";
}

std::string SystemText(int error) {
  return std::strerror(error);
}

// Closes a descriptor when it goes out of scope.
class TDescriptor {
 public:
  explicit TDescriptor(int fd) : m_fd(fd) {}
  ~TDescriptor() {
    if (m_fd >= 0) ::close(m_fd);
  }
  TDescriptor(const TDescriptor&) = delete;
  TDescriptor& operator=(const TDescriptor&) = delete;
  int Get() const { return m_fd; }
  // Closes now and tells whether the close went well (a delayed write error shows here).
  bool Close() {
    const int fd = m_fd;
    m_fd = -1;
    return ::close(fd) == 0;
  }

 private:
  int m_fd;
};

// ---- reading ----------------------------------------------------------------------------

TReadResult Refusal(TReadProblem problem, const std::string& path, int error = 0) {
  TReadResult result;
  result.problem = problem;
  result.error = error;
  switch (problem) {
    case TReadProblem::None:
      break;
    case TReadProblem::Missing:
      result.message = Quoted(path) + " does not exist.";
      break;
    case TReadProblem::Folder:
      result.message = Quoted(path) + " is a folder, not a file.";
      break;
    case TReadProblem::NotAFile:
      result.message = Quoted(path) + " is not a file.";
      break;
    case TReadProblem::TooLarge:
      result.message = Quoted(path) + " is too large (more than 64 MB).";
      break;
    case TReadProblem::Unreadable:
      result.message = Quoted(path) + " cannot be read: " + SystemText(error) + ".";
      break;
  }
  return result;
}

// What stat says of a file that is to be read, before and after opening it.
TReadProblem KindProblem(const struct stat& info, std::size_t limit) {
  if (S_ISDIR(info.st_mode)) return TReadProblem::Folder;
  if (!S_ISREG(info.st_mode)) return TReadProblem::NotAFile;
  if (info.st_size < 0 || static_cast<unsigned long long>(info.st_size) > limit)
    return TReadProblem::TooLarge;
  return TReadProblem::None;
}

bool IsMissing(int error) {
  return error == ENOENT || error == ENOTDIR;
}

// ---- writing ----------------------------------------------------------------------------

TWriteResult WriteFailure(const std::string& path, int error, const char* why = nullptr) {
  TWriteResult result;
  result.error = error;
  result.message = Quoted(path) + " cannot be written: " + (why ? why : SystemText(error)) + ".";
  return result;
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a chain of symbolic links ends at (the path itself when it is no link); it need
// not exist. False with error set when the chain cannot be followed.
bool FollowLinks(std::string& path, int& error) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
      if (errno == ENOENT) return true;  // a new file, or a link to one
      error = errno;
      return false;
    }
    if (!S_ISLNK(info.st_mode)) return true;
    std::string target(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
    for (;;) {
      const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
      if (n < 0) {
        error = errno;
        return false;
      }
      if (static_cast<std::size_t>(n) < target.size()) {
        target.resize(static_cast<std::size_t>(n));
        break;
      }
      target.resize(target.size() * 2);
    }
    path = !target.empty() && target.front() == '/' ? target : FolderOf(path) + "/" + target;
  }
  error = ELOOP;
  return false;
}

bool WriteAll(int fd, std::string_view bytes, int& error) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? errno : ENOSPC;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

// A pipe or device takes the bytes as they are: replacing it by a regular file would cut
// off whoever reads from it (or, for a device such as /dev/null, break the system).
TWriteResult WriteThrough(const std::string& shown, const std::string& path,
                          std::string_view bytes) {
  // Without O_NONBLOCK opening a pipe waits until some program reads from it.
  TDescriptor fd(::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.Get() < 0) {
    const int error = errno;
    return WriteFailure(shown, error, error == ENXIO ? "no program reads from it" : nullptr);
  }
  const int flags = ::fcntl(fd.Get(), F_GETFL);
  if (flags >= 0) ::fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK);
  int error = 0;
  if (!WriteAll(fd.Get(), bytes, error)) return WriteFailure(shown, error);
  if (!fd.Close()) return WriteFailure(shown, errno);
  return {};
}

// Creates a new file named prefix plus a unique suffix with mode (less the umask), and
// returns its descriptor, or -1 with errno set.
int CreateTemporary(const std::string& prefix, mode_t mode, std::string& name) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    const unsigned long long stamp =
        static_cast<unsigned long long>(
            std::chrono::steady_clock::now().time_since_epoch().count()) ^
        (static_cast<unsigned long long>(::getpid()) << 32) ^ counter.fetch_add(1);
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, ".%012llx", stamp & 0xFFFFFFFFFFFFull);
    name = prefix + suffix;
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// The new name lasts through a power cut only once the folder is on the disk too.
void SyncFolder(const std::string& folder) {
  TDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.Get() >= 0) ::fsync(directory.Get());
}

bool Writable(const std::string& path, const struct stat& info) {
  // No write permission for anyone means read-only, also for the superuser, whose access
  // checks would let the write through.
  if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return false;
  return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

}  // namespace

TReadResult ReadRegularFile(const std::string& path, TFileBuffer& buffer, std::size_t limit) {
  buffer.m_size = 0;
  // Asking first keeps a pipe or device from being opened at all: opening some devices does
  // something, and a pipe could make the reader wait for a writer.
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    const int error = errno;
    return Refusal(IsMissing(error) ? TReadProblem::Missing : TReadProblem::Unreadable, path,
                   error);
  }
  if (const TReadProblem problem = KindProblem(info, limit); problem != TReadProblem::None)
    return Refusal(problem, path);
  // The path may name something else by now: O_NONBLOCK keeps a pipe that took the file's
  // place from blocking the open, and the descriptor is checked again.
  TDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.Get() < 0) {
    const int error = errno;
    return Refusal(IsMissing(error) ? TReadProblem::Missing : TReadProblem::Unreadable, path,
                   error);
  }
  if (::fstat(fd.Get(), &info) != 0) return Refusal(TReadProblem::Unreadable, path, errno);
  if (const TReadProblem problem = KindProblem(info, limit); problem != TReadProblem::None)
    return Refusal(problem, path);

  // One byte more than the size tells whether the file grew meanwhile; files that report no
  // size (those of /proc) start with a small buffer.
  const std::size_t ceiling = limit + 1;
  const std::size_t want =
      info.st_size > 0 ? static_cast<std::size_t>(info.st_size) + 1 : std::size_t{65536};
  if (buffer.m_capacity < want) {
    buffer.m_data.reset(new char[want]);
    buffer.m_capacity = want;
  }
  std::size_t size = 0;
  for (;;) {
    if (size == buffer.m_capacity) {
      if (size >= ceiling) break;
      const std::size_t bigger = std::min(ceiling, buffer.m_capacity * 2);
      std::unique_ptr<char[]> data(new char[bigger]);
      std::memcpy(data.get(), buffer.m_data.get(), size);
      buffer.m_data = std::move(data);
      buffer.m_capacity = bigger;
    }
    const std::size_t room = std::min(buffer.m_capacity, ceiling) - size;
    const ssize_t n = ::read(fd.Get(), buffer.m_data.get() + size, room);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Refusal(TReadProblem::Unreadable, path, errno);
    if (n == 0) break;
    size += static_cast<std::size_t>(n);
    if (size > limit) return Refusal(TReadProblem::TooLarge, path);
  }
  buffer.m_size = size;
  return {};
}

TWriteResult WriteFileReplacing(const std::string& path, std::string_view bytes) {
  std::string target = path;
  int error = 0;
  if (!FollowLinks(target, error)) return WriteFailure(path, error);

  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) return WriteFailure(path, errno);
  if (exists) {
    if (S_ISDIR(old.st_mode)) return WriteFailure(path, EISDIR, "it is a folder");
    if (!S_ISREG(old.st_mode)) return WriteThrough(path, target, bytes);
    if (!Writable(target, old)) return WriteFailure(path, EACCES, "it is read-only");
  }

  const std::string folder = FolderOf(target);
  std::string temporary;
  // A file that exists gets its own mode once written; until then nobody else may read the
  // new text. A new file is made as any new file is.
  const int fd = CreateTemporary(folder + "/." + NameOf(target), exists ? 0600 : 0666, temporary);
  if (fd < 0) return WriteFailure(path, errno);
  TDescriptor file(fd);
  auto fail = [&](int failure) {
    ::unlink(temporary.c_str());
    return WriteFailure(path, failure);
  };
  if (!WriteAll(fd, bytes, error)) return fail(error);
  if (exists) {
    // Only the superuser may give a file away; anyone else keeps the file as their own.
    if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
      [[maybe_unused]] const int given = ::fchown(fd, old.st_uid, old.st_gid);
    }
    // After the owner, which may clear the set-id bits.
    if (::fchmod(fd, old.st_mode & 07777) != 0) return fail(errno);
  }
  if (::fsync(fd) != 0) return fail(errno);
  if (!file.Close()) return fail(errno);
  if (::rename(temporary.c_str(), target.c_str()) != 0) return fail(errno);
  SyncFolder(folder);
  return {};
}

TWriteResult WriteNewFile(const std::string& path, std::string_view bytes) {
  const std::string folder = FolderOf(path);
  std::string temporary;
  const int fd = CreateTemporary(folder + "/." + NameOf(path), 0666, temporary);
  if (fd < 0) return WriteFailure(path, errno);
  TDescriptor file(fd);
  auto fail = [&](int failure) {
    ::unlink(temporary.c_str());
    return WriteFailure(path, failure);
  };
  int error = 0;
  if (!WriteAll(fd, bytes, error)) return fail(error);
  if (::fsync(fd) != 0) return fail(errno);
  if (!file.Close()) return fail(errno);
  // Renaming without replacing is one step; a file system that cannot do that still makes
  // a hard link only where the name is free, and both refuse a name held by a link.
  if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) != 0) {
    if (errno != EINVAL && errno != ENOSYS) return fail(errno);
    if (::link(temporary.c_str(), path.c_str()) != 0) return fail(errno);
    ::unlink(temporary.c_str());
  }
  SyncFolder(folder);
  return {};
}

}  // namespace kavrilo::files
