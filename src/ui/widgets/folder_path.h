// Folder-path helpers behind the path bar and the folder picker: how a folder splits into
// breadcrumb segments, which well-known folders exist, and where to start when a remembered
// folder has gone. Nothing here touches a widget, so all of it is tested directly.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace kavrilo::ui {

// One breadcrumb: the name shown and the folder that clicking it opens.
struct TPathSegment {
  QString name;
  QString path;
};

// A well-known folder of the user (home, desktop, documents ...) with its display name.
struct TSpecialFolder {
  QString name;
  QString path;
};

// Absolute, cleaned form of a folder the user typed or the settings held: surrounding
// blanks dropped, a leading "~" expanded to the home folder, no trailing separator except
// for the root. Empty text stays empty.
QString NormalisedFolder(const QString& folder);

// Root first, the folder itself last. Expects a normalised absolute folder.
std::vector<TPathSegment> PathSegments(const QString& folder);

// Home, desktop, documents, pictures, music and videos, each only when it exists and
// differs from the ones before it (an unconfigured desktop may fall back to home).
std::vector<TSpecialFolder> SpecialFolders();

// Names of the visible subfolders of folder, sorted as the user's language sorts them,
// letter case ignored, at most limit of them; a huge folder must not freeze a menu.
QStringList SubfolderNames(const QString& folder, int limit);

// The index of the first breadcrumb that still fits when the crumbs have the given widths
// and the bar has available pixels; the last crumb always shows, even when it alone is too
// wide. Leading crumbs that do not fit go into an overflow menu.
int FirstShownSegment(const std::vector<int>& widths, int available);

// The folder itself when it exists, else its nearest existing ancestor, else the home
// folder. Remembered folders may sit on a removed drive or have been deleted.
QString NearestExistingFolder(const QString& folder);

}  // namespace kavrilo::ui
