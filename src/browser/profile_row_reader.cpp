#include "browser/profile_row_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <array>
#include <cerrno>
#include <cstring>

#include "profile/json_scan.h"

namespace kavrilo::browser {

namespace key = profile::key;
using json::JsonScanField;
using json::TqsJSONobject;

namespace {

// The fields a row is made of, in the order of kRowKeys.
constexpr std::array<std::string_view, 10> kRowKeys = {
    key::dateTime, key::roastName,      key::beanName,   key::weightGreen,    key::roastRating,
    key::rating,   key::virtualSamples, key::sampleRate, key::totalRoastTime, key::roastEndIndex};

QString ErrorText(const QString& path, int error) {
  return QStringLiteral("Cannot open file \"%1\". %2")
      .arg(path, QString::fromLocal8Bit(std::strerror(error)));
}

}  // namespace

TProfileRowReader::TProfileRowReader(TRowOptions options) : m_options(std::move(options)) {}

TProfileRowReader::~TProfileRowReader() = default;

std::optional<TProfileRow> TProfileRowReader::RowOfText(std::string_view text,
                                                        const QString& fileName) const {
  std::array<JsonScanField, kRowKeys.size()> fields;
  for (std::size_t i = 0; i < kRowKeys.size(); ++i) fields[i] = JsonScanField(kRowKeys[i]);
  const json::JsonScanResult scan = json::ScanJsonText(text, fields);
  if (!scan.valid || scan.kind != json::jsObject) return std::nullopt;

  // A small document of just these fields: the row is then made by the same tolerant reads
  // as from the full document. A list or object counts only for its kind there.
  TqsJSONobject doc(false);
  for (const JsonScanField& field : fields) {
    json::TqsJSONbase* value = nullptr;
    switch (field.kind) {
      case json::jsBase:
        continue;
      case json::jsList:
        value = new json::TqsJSONlist();
        break;
      case json::jsObject:
        value = new TqsJSONobject();
        break;
      default:
        value = json::ParseJsonText(field.text).release();
        break;
    }
    if (value) doc.AddField(field.name, value);
  }
  return MakeProfileRow(doc, fileName, m_options);
}

TRowReadResult TProfileRowReader::Read(const QString& path, const QString& fileName) {
  TRowReadResult result;
  const QByteArray encoded = QFile::encodeName(path);
  const int fd = ::open(encoded.constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    result.status = errno == ENOENT ? TRowReadStatus::Vanished : TRowReadStatus::Unreadable;
    if (result.status == TRowReadStatus::Unreadable) result.problem = ErrorText(path, errno);
    return result;
  }
  struct stat info {};
  std::size_t size = 0;
  int error = 0;
  if (::fstat(fd, &info) != 0) {
    error = errno;
  } else if (S_ISDIR(info.st_mode)) {
    error = EISDIR;
  } else {
    // One byte more than the size tells whether the file grew meanwhile.
    const std::size_t want = info.st_size > 0 ? static_cast<std::size_t>(info.st_size) + 1 : 65536;
    if (m_capacity < want) {
      m_buffer.reset(new char[want]);
      m_capacity = want;
    }
    for (;;) {
      if (size == m_capacity) {
        std::unique_ptr<char[]> bigger(new char[m_capacity * 2]);
        std::memcpy(bigger.get(), m_buffer.get(), size);
        m_buffer = std::move(bigger);
        m_capacity *= 2;
      }
      const ssize_t n = ::read(fd, m_buffer.get() + size, m_capacity - size);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        error = errno;
        break;
      }
      if (n == 0) break;
      size += static_cast<std::size_t>(n);
    }
  }
  ::close(fd);
  if (error != 0) {
    result.status = TRowReadStatus::Unreadable;
    result.problem = ErrorText(path, error);
    return result;
  }
  std::optional<TProfileRow> row = RowOfText(std::string_view(m_buffer.get(), size), fileName);
  if (!row) return result;
  result.status = TRowReadStatus::Row;
  result.row = std::move(*row);
  return result;
}

}  // namespace kavrilo::browser
