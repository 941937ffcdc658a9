/*
 * Builds the names and defaults of the numbered settings values and the two default folders.
 * Column and figure names are a fixed prefix followed by the decimal index. Design widths and
 * default table figures come from small constant tables. The folders come from the user's standard
 * locations.
 */
#include "settings/settings_values.h"

#include <QDir>
#include <QStandardPaths>
#include <algorithm>
#include <array>

namespace kavrilo::settings {

QString ProfileListColumnName(int column) {
  return QStringLiteral("PKol%1").arg(column);
}

int ProfileListColumnDesignWidth(int column) {
  static constexpr std::array<int, kProfileListColumns> kDesignWidths = {112, 100, 50, 27,
                                                                         40,  30,  50};
  // An index outside 0 to kProfileListColumns-1 gives width 0 instead of reading past the table;
  // for example, column 3 gives 27 and column 7 gives 0.
  return column >= 0 && column < kProfileListColumns
             ? kDesignWidths[static_cast<std::size_t>(column)]
             : 0;
}

QString DetailsColumnName(int column) {
  return QStringLiteral("DKol%1").arg(column);
}

QString TableColumnName(int figure) {
  return QStringLiteral("TKolC%1").arg(figure);
}

bool TableColumnDefault(int figure) {
  static constexpr std::array<int, 9> kShown = {0, 2, 3, 15, 17, 18, 19, 20, 28};
  // A figure is a table column by default only when its number appears in this nine-entry list.
  // Any other number, negatives included, gives false.
  return std::find(kShown.begin(), kShown.end(), figure) != kShown.end();
}

QString DefaultStartFolder() {
  // Only builds the path; the folder is not created here.
  return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
      .filePath(QStringLiteral("Aillio"));
}

QString DefaultPictureFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
}

}  // namespace kavrilo::settings
