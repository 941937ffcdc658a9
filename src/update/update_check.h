// The update check over the network: reading the version page and fetching the installer
// it announces. The installer is kept only when it came from a page read over https with a
// verified certificate and matches the page's SHA-256; the program never runs it itself.
// Calls block; the window runs them on a worker thread and cancels through the flag.
#pragma once

#include <QString>
#include <atomic>

#include "update/version_page.h"

namespace kavrilo::update {

// The installer's name, beside the version page on the web server.
inline constexpr char kInstallerName[] = "KavriloSetup.exe";
// An installer larger than this is refused: a hostile server could fill the disk.
inline constexpr qint64 kMaxInstallerBytes = 512LL * 1024 * 1024;

struct TCheckOptions {
  // An extra certificate authority (PEM) trusted besides the system's, for a server with a
  // certificate of its own; empty for none.
  QString caFile;
  // Set from another thread to end a running transfer soon.
  const std::atomic<bool>* cancel = nullptr;
};

struct TVersionCheck {
  // False when the page could not be read; error says why in the user's words.
  bool read = false;
  QString error;
  TVersionPage page;
  // The page came over https and its certificate was verified.
  bool verified = false;
  QString pageUrl;
};

// Reads the start of the page at url (http or https only).
TVersionCheck ReadVersionPage(const QString& url, const TCheckOptions& options);

// The installer's web address: its name in the folder of the version page.
QString InstallerUrl(const QString& pageUrl);

struct TInstallerDownload {
  enum class Outcome { Verified, Rejected, Failed };
  Outcome outcome = Outcome::Failed;
  // The kept installer (Verified only).
  QString path;
  // Why nothing was kept: "page not over https", "no checksum on the page",
  // "checksum mismatch", or the transfer's failure.
  QString reason;
};

// Fetches the installer announced by check into folder (created if missing), replacing an
// earlier one there. Nothing is left behind unless the download is verified.
TInstallerDownload DownloadInstaller(const TVersionCheck& check, const QString& folder,
                                     const TCheckOptions& options);

}  // namespace kavrilo::update
