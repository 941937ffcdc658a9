// How the conversions name the files they derive. A derived file never takes the place of
// its source: when the marked name is the source's own (the name carries the marker already), the
// first free "NAME (2).json", "NAME (3).json", ... is taken instead.
#pragma once

#include <QString>

namespace kavrilo::conversions {

// The path a conversion writes to: MarkedFileName of the source's name (marker mkNone keeps
// the name), in destFolder when that is not empty, else beside the source. Only mkNone may
// give back the source itself (Optimize's replace choice); any other marker that would name
// the source gets the first free numbered name.
QString ConversionTarget(const QString& sourcePath, int marker, const QString& destFolder);

// "NAME (2).json", "NAME (3).json", ... : the first that does not exist. A name without the
// ".json" extension (as recordings are often named) gets the number at its end.
QString FirstFreeNumberedName(const QString& path);

}  // namespace kavrilo::conversions
