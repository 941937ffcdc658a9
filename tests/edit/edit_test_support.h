// Documents and files for the edit tests.
#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <memory>
#include <string>

#include "profile/json.h"
#include "profile/profile.h"
#include "profile/profile_file.h"

namespace kavrilo::edit::test {

// Returns nullptr when the parse fails or the root is not an object. Otherwise it takes ownership
// of the released pointer with a static_cast, which relies on jsObject marking a TqsJSONobject.
inline std::unique_ptr<profile::TqsJSONobject> Doc(const std::string& text) {
  json::JsonPtr value = json::ParseJsonText(text);
  if (!value || value->KindCode() != json::jsObject) return nullptr;
  return std::unique_ptr<profile::TqsJSONobject>(
      static_cast<profile::TqsJSONobject*>(value.release()));
}

inline std::string Text(const profile::TqsJSONobject& doc) {
  return json::GenerateJsonText(&doc);
}

// A file that cannot be opened reads as an empty array, so comparing a missing file gives an empty
// value instead of an error.
inline QByteArray Bytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Only regular .json files are listed, sorted by name, so the real-file test always visits the
// recordings in the same order.
inline QStringList RealFiles() {
  const QDir dir(QStringLiteral(KAVRILO_REAL_FIXTURES));
  QStringList files;
  for (const QString& name : dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name))
    files << dir.filePath(name);
  return files;
}

}  // namespace kavrilo::edit::test
