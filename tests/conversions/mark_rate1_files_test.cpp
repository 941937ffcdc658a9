/*
 * Checks that MarkRate1Files renames .json profiles with sampleRate 1 by adding -SA1 before the
 * extension, returns only the new names, and leaves every other file as it was.
 */
#include "conversions/mark_rate1_files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace kavrilo::conversions {
namespace {

void Write(const QDir& dir, const QString& name, const QByteArray& text) {
  QFile f(dir.filePath(name));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(text);
}

TEST(MarkRate1Files, RenamesOnlyProfilesOfOneSamplePerSecond) {
  QTemporaryDir temp;
  const QDir dir(temp.path());
  Write(dir, "a.json", "{\"sampleRate\":1}");
  Write(dir, "b.json", "{\"sampleRate\":2}");
  // Left alone: names already ending in -SA1, unparsable JSON, files that are not .json, other
  // rates, and a profile whose new name is already taken.
  Write(dir, "c-SA1.json", "{\"sampleRate\":1}");
  Write(dir, "broken.json", "{\"sampleRate\":1,");
  Write(dir, "text.txt", "{\"sampleRate\":1}");
  Write(dir, "d.json", "{\"sampleRate\":1}");
  Write(dir, "d-SA1.json", "{\"sampleRate\":1,\"keep\":true}");  // the new name is taken
  QStringList renamed = MarkRate1Files(temp.path());
  renamed.sort();
  EXPECT_EQ(renamed, QStringList({"a-SA1.json"}));
  QStringList files = dir.entryList(QDir::Files, QDir::Name);
  EXPECT_EQ(files, QStringList({"a-SA1.json", "b.json", "broken.json", "c-SA1.json", "d-SA1.json",
                                "d.json", "text.txt"}));
  // The existing d-SA1.json keeps its own content, so nothing was written over it.
  QFile kept(dir.filePath("d-SA1.json"));
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_TRUE(kept.readAll().contains("keep"));
  // A missing folder and an empty path both give an empty list.
  EXPECT_TRUE(MarkRate1Files(temp.filePath("absent")).isEmpty());
  EXPECT_TRUE(MarkRate1Files(QString()).isEmpty());
}

}  // namespace
}  // namespace kavrilo::conversions
