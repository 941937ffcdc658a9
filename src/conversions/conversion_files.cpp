/*
 * Works out the path a conversion writes to. ConversionTarget marks the source's name and puts it
 * in the destination folder or beside the source. When a marked name would land on the source file
 * itself, it falls back to FirstFreeNumberedName.
 */
#include "conversions/conversion_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "profile/profile_routines.h"

namespace kavrilo::conversions {

namespace {

// Existing files are compared by canonical path. If either file is missing, canonicalFilePath
// would be empty, so the cleaned absolute paths are compared as text instead.
bool SamePath(const QString& a, const QString& b) {
  const QFileInfo x(a), y(b);
  if (x.exists() && y.exists()) return x.canonicalFilePath() == y.canonicalFilePath();
  return QDir::cleanPath(x.absoluteFilePath()) == QDir::cleanPath(y.absoluteFilePath());
}

}  // namespace

QString FirstFreeNumberedName(const QString& path) {
  const QFileInfo info(path);
  const QString name = info.fileName();
  const bool json = name.endsWith(QLatin1String(".json"), Qt::CaseInsensitive);
  const QString stem = json ? name.left(name.size() - 5) : name;
  const QString extension = json ? name.right(5) : QString();
  const QDir dir = info.dir();
  // The loop has no upper bound and ends at the first number with no file. For example, "a.json"
  // with "a (2).json" present gives "a (3).json".
  for (int n = 2;; ++n) {
    const QString candidate =
        dir.filePath(QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(extension));
    if (!QFileInfo::exists(candidate)) return candidate;
  }
}

QString ConversionTarget(const QString& sourcePath, int marker, const QString& destFolder) {
  const QFileInfo source(sourcePath);
  const QString name = profile::MarkedFileName(source.fileName(), marker);
  const QString target =
      destFolder.isEmpty() ? source.dir().filePath(name) : QDir(destFolder).filePath(name);
  if (marker == profile::mkNone || !SamePath(target, sourcePath)) return target;
  return FirstFreeNumberedName(target);
}

}  // namespace kavrilo::conversions
