// Folders of generated profiles the size real recordings have: 2 samples per second,
// pretty-printed as the recorder writes them (about 60 KB each).
#pragma once

#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstddef>
#include <filesystem>
#include <vector>

#include "samplegen/samplegen.h"

namespace kavrilo::bench {

// Writes count varied profiles into folder; returns the bytes written.
inline std::size_t WriteRealSizeFolder(const QString& folder, int count, unsigned seed) {
  std::vector<samplegen::TSampleFile> files = samplegen::VariedFolder(count, seed);
  for (auto& file : files) {
    file.options.sampleRate = 2;
    file.options.pretty = true;
  }
  samplegen::WriteSampleFiles(QFile::encodeName(folder).toStdString(), files);
  std::size_t bytes = 0;
  for (const auto& e : std::filesystem::directory_iterator(QFile::encodeName(folder).toStdString()))
    bytes += e.file_size();
  return bytes;
}

}  // namespace kavrilo::bench
