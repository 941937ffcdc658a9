// Reads the row of one profile file without building its document: a validating scan of the
// whole text (so a broken file is skipped exactly as the parser would skip it) that picks
// out only the fields the row shows. One reader per thread; it keeps its file buffer.
#pragma once

#include <QString>
#include <memory>

#include "browser/profile_row.h"
#include "profile/file_access.h"

namespace kavrilo::browser {

enum class TRowReadStatus {
  Row,         // the file gave a row
  NotProfile,  // not a regular file, not JSON, or not a JSON object: skipped without a word
  Vanished,    // gone since the folder was listed
  Unreadable,  // exists but cannot be read, or is too large to be a profile: reported
};

struct TRowReadResult {
  TRowReadStatus status = TRowReadStatus::NotProfile;
  TProfileRow row;
  QString problem;  // for Unreadable: what the user is told
};

class TProfileRowReader {
 public:
  explicit TProfileRowReader(TRowOptions options);
  ~TProfileRowReader();
  TProfileRowReader(const TProfileRowReader&) = delete;
  TProfileRowReader& operator=(const TProfileRowReader&) = delete;

  // path is the file to read; fileName the name the row shows.
  TRowReadResult Read(const QString& path, const QString& fileName);

  // The row of a text, or none when the text is not a JSON object.
  std::optional<TProfileRow> RowOfText(std::string_view text, const QString& fileName) const;

 private:
  TRowOptions m_options;
  files::TFileBuffer m_buffer;
};

}  // namespace kavrilo::browser
