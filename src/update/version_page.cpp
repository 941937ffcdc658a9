/*
 * Reads a version marker and a SHA-256 marker from the start of a fetched page, and orders dotted
 * version texts. ParseVersionPage lower-cases the first kVersionPageBytes bytes and looks for each
 * marker on its own, keeping only the first occurrence of each. CompareVersions splits both texts
 * at the dots and walks them part by part through ComparePart. ComparePart drops leading zeros, so
 * a longer digit run sorts after a shorter one without being turned into a number. IsNewerVersion
 * adds an empty check on top of CompareVersions, and OwnVersion returns the build's version or a
 * fixed default when the build defines none.
 */
#include "update/version_page.h"

#include <QStringList>
#include <algorithm>
#include <cctype>

#ifndef KAVRILO_VERSION
#define KAVRILO_VERSION "0.0.0"
#endif

namespace kavrilo::update {

namespace {

bool IsHexDigit(char c) {
  // Upper-case letters are not needed here because ParseVersionPage lower-cases the page before it
  // scans.
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

// A part with its leading zeros removed, so that the length orders numbers of any size.
QStringView Significant(QStringView part) {
  qsizetype i = 0;
  while (i < part.size() && part[i] == u'0') ++i;
  return part.mid(i);
}

int ComparePart(QStringView a, QStringView b) {
  a = Significant(a);
  b = Significant(b);
  // Take "007" against "10": the significant parts "7" and "10" differ in length, so the result is
  // -1 without converting either to a number.
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  // Digit runs of equal length compare character by character in numeric order.
  return a.compare(b);
}

}  // namespace

TVersionPage ParseVersionPage(const QByteArray& page) {
  const QByteArray text = page.left(kVersionPageBytes).toLower();
  TVersionPage result;

  static const QByteArray kVer("<!--ver");
  if (const qsizetype at = text.indexOf(kVer); at >= 0) {
    qsizetype end = at + kVer.size();
    // The number must follow the marker directly; any other character, a space included, ends the
    // run.
    while (end < text.size() &&
           (std::isdigit(static_cast<unsigned char>(text[end])) != 0 || text[end] == '.'))
      ++end;
    result.version = QString::fromLatin1(text.mid(at + kVer.size(), end - at - kVer.size()));
  }

  static const QByteArray kSha("<!--sha256");
  if (const qsizetype at = text.indexOf(kSha); at >= 0) {
    qsizetype start = at + kSha.size();
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t')) ++start;
    qsizetype end = start;
    while (end < text.size() && IsHexDigit(text[end])) ++end;
    qsizetype after = end;
    while (after < text.size() && (text[after] == ' ' || text[after] == '\t')) ++after;
    // A value cut short or run on is no checksum: it could only ever fail, or match by luck.
    if (end - start == 64 && text.mid(after, 3) == "-->")
      result.sha256 = QString::fromLatin1(text.mid(start, 64));
  }
  return result;
}

int CompareVersions(const QString& a, const QString& b) {
  const QList<QStringView> x = QStringView(a).split(u'.');
  const QList<QStringView> y = QStringView(b).split(u'.');
  const qsizetype n = std::max(x.size(), y.size());
  for (qsizetype i = 0; i < n; ++i) {
    const QStringView p = i < x.size() ? x[i] : QStringView();
    const QStringView q = i < y.size() ? y[i] : QStringView();
    if (const int c = ComparePart(p, q); c != 0) return c;
  }
  return 0;
}

bool IsNewerVersion(const QString& own, const QString& page) {
  return !page.isEmpty() && CompareVersions(own, page) < 0;
}

QString OwnVersion() {
  return QStringLiteral(KAVRILO_VERSION);
}

}  // namespace kavrilo::update
