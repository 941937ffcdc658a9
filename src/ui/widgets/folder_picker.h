// Asks the user for a folder, e.g. the destination of copying or moving profiles. The
// dialog lets the user make a new folder on the way.
#pragma once

#include <QString>

class QWidget;

namespace kavrilo::ui {

// The chosen folder, absolute and without a trailing separator, or empty when the user
// cancelled. The dialog opens in NearestExistingFolder(startFolder).
QString ChooseFolder(QWidget* parent, const QString& caption, const QString& startFolder);

}  // namespace kavrilo::ui
