// The start-up pass that gives recordings of one sample per second the "-SA1" marker in their
// names, so that the list and the exchange can tell them apart by name alone.
#pragma once

#include <QString>
#include <QStringList>

namespace kavrilo::conversions {

// Renames every "*.json" profile of the folder whose sample rate is 1 and whose name lacks
// the marker. Files that are not profiles are skipped, and a name that is taken already is
// left alone rather than overwritten. Returns the new names.
QStringList MarkRate1Files(const QString& folder);

}  // namespace kavrilo::conversions
