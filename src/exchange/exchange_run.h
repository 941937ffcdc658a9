// The profile exchange without its window: the server settings, collecting the profiles to
// upload, and one run (reduce, upload, list, download, stamp, log) that the exchange wizard
// starts on a worker thread and kavrilo-cli runs directly. Widget-free; everything the run
// tells or asks goes through TExchangeHooks, so a window or a test answers it.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "profile/user_message.h"

namespace kavrilo::settings {
class TSettingsStore;
}

namespace kavrilo::exchange {

// ---- server -------------------------------------------------------------------------------

enum class TFtpTls { None, Try, Required };

// Where the common exchange folder lives. Read from the INI section "Exchange"; the password
// may come from the environment instead (KAVRILO_FTP_PASSWORD), and then it is never written.
// The password is never part of any text the exchange shows or logs.
struct TExchangeServer {
  QString host;
  int port = 21;
  QString user;
  QString password;
  QString folder;
  bool passive = false;
  TFtpTls tls = TFtpTls::None;
  bool passwordFromEnvironment = false;
  bool Configured() const { return !host.trimmed().isEmpty(); }
};

inline constexpr char kPasswordEnvironment[] = "KAVRILO_FTP_PASSWORD";

// "none", "try", "required"; none for any other text.
QString TlsText(TFtpTls tls);
std::optional<TFtpTls> ParseTls(const QString& text);

// Host, Port (21), User, Password, Folder, Passive (0), Tls (none) of section Exchange; a
// non-empty KAVRILO_FTP_PASSWORD takes the password's place.
TExchangeServer ReadExchangeServer(const settings::TSettingsStore& store);
// Writes the section back; the password only when it did not come from the environment.
void WriteExchangeServer(settings::TSettingsStore& store, const TExchangeServer& server);

// Upload and download folders are shown and stored with a trailing separator; an empty
// folder stays empty.
QString FolderWithSlash(const QString& folder);
// Whether two folder texts name one folder (links followed where both exist); never for an
// empty text.
bool IsSameFolder(const QString& a, const QString& b);

// ---- collecting uploads -------------------------------------------------------------------

// One file to upload or download: its date, its size and its name (no folder).
struct TTransferEntry {
  QDateTime date;
  qint64 size = 0;
  QString name;
};

// What "Next >" on the first page finds in the upload folder.
struct TUploadCollection {
  int localFiles = 0;                   // every *.json in the folder
  int unrated = 0;                      // uploads whose rating is 0
  std::vector<TTransferEntry> uploads;  // new or changed since their last upload, no playback
};

// Lists the upload folder against the upload record in dataFolder.
TUploadCollection CollectUploads(const QString& uploadFolder, const QString& dataFolder);

// The text of page 2: "Kavrilo found %d %sprofiles to upload. %s".
QString FoundText(const TUploadCollection& found);

// ---- the run ------------------------------------------------------------------------------

struct TExchangeRequest {
  QString uploadFolder;
  QString downloadFolder;
  QString dataFolder;  // reduced copies, the upload and download records, exchange.log
  bool all = false;    // download all profiles, not only new and changed ones
  int speed = 10;      // 1..10: after each file the run waits (10 - speed) x 100 ms
  // The uploads page 1 collected; none: the run collects them itself.
  std::optional<TUploadCollection> collected;
};

struct TExchangeFileResult {
  enum class Kind { Uploaded, Downloaded, Failed };
  Kind kind = Kind::Failed;
  QString name;    // the file's name as the user knows it (no folder)
  QString reason;  // for Failed, in the user's words; never holds the password

  // "uploaded NAME", "downloaded NAME", "failed NAME: reason".
  QString Line() const;
};

// The question the run may ask before it touches anything (the same folder chosen for upload
// and download). Answers as the message box buttons.
enum class TExchangeAnswer { Yes, No, Cancel };
struct TExchangeQuestion {
  profile::TUserMessage message;
  bool withCancel = false;  // Yes/No/Cancel, else Yes/No
};

// Every hook may be empty. The run calls them on its own thread: a window marshals them to
// its thread (a question blocks the run until answered).
struct TExchangeHooks {
  // The status line: "Connecting...", "Uploading 1 of 3: a.json", the state texts.
  std::function<void(const QString& text)> status;
  // One per file that was transferred or failed.
  std::function<void(const TExchangeFileResult& result)> fileResult;
  // The progress bar of the step that runs: done of total.
  std::function<void(int done, int total)> progress;
  // Checked between files; true stops the run after the current file (the log is written).
  std::function<bool()> cancelled;
  // Without it a question is answered No (keep going as chosen), as the command line does.
  std::function<TExchangeAnswer(const TExchangeQuestion& question)> ask;
  // The speed delay; without it the run sleeps. Tests pass a recorder.
  std::function<void(int milliseconds)> wait;
};

// What the window shows after a run, and what the log and the command line report.
struct TExchangeResult {
  bool connected = false;
  bool listed = false;     // the server's folder could be listed
  bool cancelled = false;  // stopped by cancelled() or a Cancel answer
  QString failure;         // why the exchange as a whole failed; empty when it did not
  QString downloadFolder;  // where the downloads went (a "Downloads" subfolder when chosen)
  int localFiles = 0;
  int selectedLocal = 0;
  int uploaded = 0;
  int serverFiles = 0;
  int selectedServer = 0;
  int downloaded = 0;
  int failed = 0;            // files that failed to go up or come down
  int missingOnDate = 0;     // ManglerPaaDato after the run
  bool interrupted = false;  // ExchangeInterrupted after the run
  QString statusText;        // "Kavrilo downloaded %d profiles to %s.%s" or the failure
  // After the run the window shows the "No exchange" help (nothing listed) or, once, the
  // playback note.
  bool showNoExchangeHelp = false;
  bool Failed() const { return !failure.isEmpty() || failed > 0; }
};

// One exchange. Reads SidsteDownload and ManglerPaaDato from store and writes them,
// ExchangeInterrupted and the download record back; the caller leaves store alone meanwhile.
// Appends exchange.log in the request's data folder.
TExchangeResult RunExchange(const TExchangeServer& server, const TExchangeRequest& request,
                            settings::TSettingsStore& store, const TExchangeHooks& hooks = {});

}  // namespace kavrilo::exchange
