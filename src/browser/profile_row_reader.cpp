#include "browser/profile_row_reader.h"

#include <QFile>
#include <array>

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
  const files::TReadResult read =
      files::ReadRegularFile(QFile::encodeName(path).toStdString(), m_buffer);
  switch (read.problem) {
    case files::TReadProblem::None:
      break;
    case files::TReadProblem::Missing:
      result.status = TRowReadStatus::Vanished;
      return result;
    case files::TReadProblem::Folder:
    case files::TReadProblem::NotAFile:
      // Only regular files are profiles, also behind a link; a pipe is never opened.
      return result;
    case files::TReadProblem::TooLarge:
    case files::TReadProblem::Unreadable:
      result.status = TRowReadStatus::Unreadable;
      result.problem =
          QString::fromLocal8Bit(read.message.data(), static_cast<qsizetype>(read.message.size()));
      return result;
  }
  std::optional<TProfileRow> row = RowOfText(m_buffer.View(), fileName);
  if (!row) return result;
  result.status = TRowReadStatus::Row;
  result.row = std::move(*row);
  return result;
}

}  // namespace kavrilo::browser
