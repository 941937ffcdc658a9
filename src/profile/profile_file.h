// The one way in and out for profile files: every command, window and tool loads and saves
// a profile through here, so the file rules (regular files only, by what a link points to;
// the size limit; atomic replacement; pipes and devices written through) hold everywhere.
// Problems come back as values in the user's words; nothing here throws.
#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "profile/file_access.h"
#include "profile/json.h"
#include "profile/profile.h"

namespace kavrilo::profile {

// Why a file gave no document, from the file to its content.
enum class TProfileFileProblem {
  None,
  Missing,     // no such file
  Folder,      // a folder, not a file
  NotAFile,    // a pipe, device or socket
  TooLarge,    // more than files::kMaxReadSize
  Unreadable,  // cannot be read
  NotJson,     // not JSON text
  NotProfile,  // JSON, but no object with a sample rate
};

// The text the chart and the commands give for a file that holds no roast profile.
inline constexpr char kNotAProfileText[] =
    "The chosen file doesn't seem to be a valid Bullet profile";

struct TLoadedJson {
  json::JsonPtr value;
  TProfileFileProblem problem = TProfileFileProblem::None;
  QString message;         // names the file; empty when read
  std::size_t offset = 0;  // for NotJson: where the text stops being JSON
  bool Ok() const { return value != nullptr; }
};

// Any JSON text, as the rewrite command reads it.
TLoadedJson LoadJson(const QString& path);
// The same, leaving the file's bytes in buffer, for a caller that copies them as they are.
TLoadedJson LoadJson(const QString& path, files::TFileBuffer& buffer);

struct TLoadedProfile {
  std::unique_ptr<TqsJSONobject> document;
  TProfileFileProblem problem = TProfileFileProblem::None;
  QString message;  // names the file; empty when loaded
  bool Ok() const { return document != nullptr; }
  // The problem lies in the file's content, not in reaching it.
  bool NotAProfile() const {
    return problem == TProfileFileProblem::NotJson || problem == TProfileFileProblem::NotProfile;
  }
};

// A JSON object whose sample rate is a valid one (IsProfile).
TLoadedProfile LoadProfile(const QString& path);
TLoadedProfile LoadProfile(const QString& path, files::TFileBuffer& buffer);

// Writes the compact text of value as the whole file (files::WriteFileReplacing): none, or
// what went wrong in the user's words. The old file survives any failure.
std::optional<QString> SaveJson(const json::TqsJSONbase& value, const QString& path);
std::optional<QString> SaveProfile(const TqsJSONobject& document, const QString& path);

// A picture may not take the place of a roast profile: none when a picture may be written
// at path, else why not. Pipes and devices are no profiles (they are written through).
std::optional<QString> PictureTargetProblem(const QString& path);

}  // namespace kavrilo::profile
