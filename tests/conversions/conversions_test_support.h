// Small profiles written out as JSON text, and reads of what a conversion made of them.
#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "profile/json.h"
#include "profile/profile.h"

namespace kavrilo::conversions::testing {

// Parses text that must be a JSON object. Any other result fails the current test and returns an
// empty object, so callers can go on without a null check.
inline std::unique_ptr<profile::TqsJSONobject> Doc(const std::string& text) {
  json::JsonPtr value = json::ParseJsonText(text);
  EXPECT_TRUE(value && value->KindCode() == json::jsObject) << text;
  if (!value || value->KindCode() != json::jsObject)
    return std::make_unique<profile::TqsJSONobject>();
  // The value was checked to be an object, so the pointer is cast and ownership moves into the
  // returned unique_ptr.
  return std::unique_ptr<profile::TqsJSONobject>(
      static_cast<profile::TqsJSONobject*>(value.release()));
}

// The compact text of one field ("[1,2]", "7", "null").
inline std::string Field(const profile::TqsJSONobject& doc, std::string_view name) {
  // A missing field reads "absent", which tests compare like any other JSON text.
  const json::TqsJSONbase* value = doc.FieldByName(name);
  return value ? json::GenerateJsonText(value) : std::string("absent");
}

inline void WriteText(const QString& path, const std::string& text) {
  QFile f(path);
  // A failed ASSERT in a void helper returns from this helper only, not from the calling test.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write(text.data(), static_cast<qint64>(text.size()));
}

inline std::unique_ptr<profile::TqsJSONobject> ReadDoc(const QString& path) {
  QFile f(path);
  // An unreadable file is recorded as a failure and gives an empty object, as Doc does.
  if (!f.open(QIODevice::ReadOnly)) {
    ADD_FAILURE() << "cannot read " << path.toStdString();
    return std::make_unique<profile::TqsJSONobject>();
  }
  return Doc(f.readAll().toStdString());
}

}  // namespace kavrilo::conversions::testing
