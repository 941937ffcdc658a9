#include "conversions/conversion_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "profile/json.h"
#include "profile/profile_routines.h"

namespace kavrilo::conversions {

namespace {

QString Quoted(const QString& path) {
  return u'"' + path + u'"';
}

bool SamePath(const QString& a, const QString& b) {
  const QFileInfo x(a), y(b);
  if (x.exists() && y.exists()) return x.canonicalFilePath() == y.canonicalFilePath();
  return QDir::cleanPath(x.absoluteFilePath()) == QDir::cleanPath(y.absoluteFilePath());
}

}  // namespace

TSource LoadSource(const QString& path) {
  TSource source;
  const QFileInfo info(path);
  if (!info.exists()) {
    source.missing = true;
    source.message = Quoted(path) + QStringLiteral(" does not exist.");
    return source;
  }
  try {
    json::JsonPtr value = json::LoadJsonFile(QFile::encodeName(path).toStdString());
    if (value && value->KindCode() == json::jsObject &&
        profile::IsProfile(*static_cast<const profile::TqsJSONobject*>(value.get()))) {
      source.document.reset(static_cast<profile::TqsJSONobject*>(value.release()));
      return source;
    }
  } catch (const json::EJsonFileError& e) {
    source.message = Quoted(path) + QStringLiteral(": ") + QString::fromLocal8Bit(e.what());
    return source;
  }
  source.notProfile = true;
  source.message = Quoted(path) + QStringLiteral(" is not a roast profile.");
  return source;
}

std::optional<QString> WriteProfile(const profile::TqsJSONobject& document, const QString& path) {
  try {
    json::SaveJsonFile(&document, QFile::encodeName(path).toStdString());
  } catch (const json::EJsonFileError& e) {
    return QStringLiteral("%1 could not be written: %2")
        .arg(Quoted(path), QString::fromLocal8Bit(e.what()));
  }
  return std::nullopt;
}

QString FirstFreeNumberedName(const QString& path) {
  const QFileInfo info(path);
  const QString name = info.fileName();
  const bool json = name.endsWith(QLatin1String(".json"), Qt::CaseInsensitive);
  const QString stem = json ? name.left(name.size() - 5) : name;
  const QString extension = json ? name.right(5) : QString();
  const QDir dir = info.dir();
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
