/*
 * Implements the path helpers as plain functions over QDir, QFileInfo and QStandardPaths.
 * NormalisedFolder is the common first step: SpecialFolders and NearestExistingFolder run their
 * input through it. PathSegments and FirstShownSegment then turn a normalised folder into
 * breadcrumbs and choose how many of them fit.
 */
#include "ui/widgets/folder_path.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>

namespace kavrilo::ui {

QString NormalisedFolder(const QString& folder) {
  QString text = folder.trimmed();
  if (text.isEmpty()) return {};
  // Only "~" on its own or followed by "/" is expanded; "~name" stays a relative name.
  if (text == QLatin1String("~") || text.startsWith(QLatin1String("~/")))
    text = QDir::homePath() + text.mid(1);
  // A relative path is resolved against the current folder. E.g. " ~/a/../b/ " becomes the home
  // folder plus "/b".
  return QDir::cleanPath(QDir(text).absolutePath());
}

std::vector<TPathSegment> PathSegments(const QString& folder) {
  std::vector<TPathSegment> segments;
  if (folder.isEmpty()) return segments;
  segments.push_back({QStringLiteral("/"), QStringLiteral("/")});
  QString path;
  // E.g. "/a/b" gives ("/", "/"), ("a", "/a") and ("b", "/a/b").
  for (const QString& part : folder.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    path += QLatin1Char('/') + part;
    segments.push_back({part, path});
  }
  return segments;
}

std::vector<TSpecialFolder> SpecialFolders() {
  static constexpr QStandardPaths::StandardLocation kLocations[] = {
      QStandardPaths::HomeLocation,      QStandardPaths::DesktopLocation,
      QStandardPaths::DocumentsLocation, QStandardPaths::PicturesLocation,
      QStandardPaths::MusicLocation,     QStandardPaths::MoviesLocation,
  };
  std::vector<TSpecialFolder> folders;
  for (const auto location : kLocations) {
    const QString path = NormalisedFolder(QStandardPaths::writableLocation(location));
    if (path.isEmpty() || !QFileInfo(path).isDir()) continue;
    // A later location that resolves to a folder already listed is dropped.
    const bool seen = std::any_of(folders.begin(), folders.end(),
                                  [&](const TSpecialFolder& f) { return f.path == path; });
    if (!seen) folders.push_back({QStandardPaths::displayName(location), path});
  }
  return folders;
}

QStringList SubfolderNames(const QString& folder, int limit) {
  // The default filter lists no hidden folders, and NoDotAndDotDot removes "." and "..".
  QStringList names = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  std::sort(names.begin(), names.end(), collator);
  // A negative limit leaves an empty list.
  if (names.size() > limit) names.resize(std::max(limit, 0));
  return names;
}

int FirstShownSegment(const std::vector<int>& widths, int available) {
  const int count = static_cast<int>(widths.size());
  if (count == 0) return 0;
  int used = widths.back();
  int first = count - 1;
  while (first > 0 && used + widths[first - 1] <= available) used += widths[--first];
  return first;
}

QString NearestExistingFolder(const QString& folder) {
  QString path = NormalisedFolder(folder);
  while (!path.isEmpty()) {
    if (QFileInfo(path).isDir()) return path;
    const QString parent = QFileInfo(path).path();
    // At the root the parent equals the path, which ends the climb.
    if (parent == path) break;
    path = parent;
  }
  return QDir::homePath();
}

}  // namespace kavrilo::ui
