// What the version page says and how two version texts compare. Pure text work, so every
// case is tested without a server.
#pragma once

#include <QByteArray>
#include <QString>

namespace kavrilo::update {

// Only the start of the page is read; a marker beyond it is not seen.
inline constexpr int kVersionPageBytes = 1024;

struct TVersionPage {
  // The run of digits and dots after "<!--ver"; empty without the marker.
  QString version;
  // The 64 hex digits of "<!--sha256 HEX-->" in lower case; empty when the page carries
  // none or the value is not a SHA-256 in hex.
  QString sha256;
};

// Reads the markers from the first kVersionPageBytes bytes of page, without regard to case.
TVersionPage ParseVersionPage(const QByteArray& page);

// Compares dotted version texts part by part as whole numbers ("1.10" is after "1.9");
// missing parts count as 0, so "1.4" equals "1.4.0.0". Any length of digits compares
// correctly, without overflow. Negative, 0 or positive like strcmp.
int CompareVersions(const QString& a, const QString& b);

// Whether the page's version is newer than the program's own; an empty page version never is.
bool IsNewerVersion(const QString& own, const QString& page);

// The program's own version, from the build.
QString OwnVersion();

}  // namespace kavrilo::update
