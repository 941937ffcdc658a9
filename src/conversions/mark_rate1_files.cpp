#include "conversions/mark_rate1_files.h"

#include <QDir>
#include <QFile>

#include "profile/profile.h"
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
    try {
      const json::JsonPtr value =
          json::LoadJsonFile(QFile::encodeName(dir.filePath(name)).toStdString());
      if (!value || value->KindCode() != json::jsObject) continue;
      if (profile::ReadInt(*static_cast<const profile::TqsJSONobject*>(value.get()),
                           profile::key::sampleRate) == 1)
        rate1 << name;
    } catch (const json::EJsonFileError&) {
      // An unreadable file is not a profile to rename.
    }
  }
  for (const QString& name : rate1) {
    const QString target = profile::MarkedFileName(name, profile::mkOneSample);
    // QFile::rename never replaces an existing file.
    if (QFile::rename(dir.filePath(name), dir.filePath(target))) renamed << target;
  }
  return renamed;
}

}  // namespace kavrilo::conversions
