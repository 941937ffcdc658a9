#include "conversions/mark_rate1_files.h"

#include <QDir>
#include <QFile>

#include "profile/profile.h"
#include "profile/profile_file.h"
#include "profile/profile_routines.h"

namespace kavrilo::conversions {

QStringList MarkRate1Files(const QString& folder) {
  QStringList renamed;
  if (folder.isEmpty()) return renamed;
  const QDir dir(folder);
  if (!dir.exists()) return renamed;
  const QString marker = profile::MarkerText(profile::mkOneSample);
  QStringList rate1;
  for (const QString& name : dir.entryList(
           {QStringLiteral("*.json")}, QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted)) {
    if (name.contains(marker)) continue;
    // Only regular files are read, by what a link points to: a pipe named like a profile
    // must not hold up the start. Whatever cannot be loaded is not a profile to rename.
    const profile::TLoadedProfile loaded = profile::LoadProfile(dir.filePath(name));
    if (loaded.Ok() && profile::ReadInt(*loaded.document, profile::key::sampleRate) == 1)
      rate1 << name;
  }
  for (const QString& name : rate1) {
    const QString target = profile::MarkedFileName(name, profile::mkOneSample);
    // QFile::rename never replaces an existing file.
    if (QFile::rename(dir.filePath(name), dir.filePath(target))) renamed << target;
  }
  return renamed;
}

}  // namespace kavrilo::conversions
