/*
 * Runs one profile exchange with an FTP server and keeps its stamp in the settings. First it
 * checks the folders and collects local profiles that are new or changed. Then it connects, lists
 * the server folder and chooses the server files newer than the stored stamp. It reduces each
 * upload to a one-sample-per-second copy in the data folder, uploads it under a name nobody else
 * holds, and downloads the chosen files into the download folder. Last it moves the stamp over the
 * files that came and appends a block to exchange.log. Exchanger keeps the state shared by these
 * steps, and Run calls them in that order. The caller's hooks get the questions, status, progress,
 * per-file results and cancel checks.
 */
#include "exchange/exchange_run.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <set>

#include "conversions/resample.h"
#include "exchange/exchange_records.h"
#include "exchange/ftp_listing.h"
#include "exchange/simple_ftp.h"
#include "profile/profile.h"
#include "profile/profile_file.h"
#include "profile/profile_routines.h"
#include "settings/settings_store.h"
#include "settings/settings_values.h"

namespace kavrilo::exchange {

namespace value = settings::value;

// The reverse of ParseTls. None, and any value outside the listed cases, gives "none".
QString TlsText(TFtpTls tls) {
  switch (tls) {
    case TFtpTls::Try:
      return QStringLiteral("try");
    case TFtpTls::Required:
      return QStringLiteral("required");
    case TFtpTls::None:
      break;
  }
  return QStringLiteral("none");
}

// Ignores case and surrounding spaces, and empty text means None. Unknown text gives no value, and
// ReadExchangeServer then falls back to None.
std::optional<TFtpTls> ParseTls(const QString& text) {
  const QString t = text.trimmed().toLower();
  if (t.isEmpty() || t == u"none") return TFtpTls::None;
  if (t == u"try") return TFtpTls::Try;
  if (t == u"required") return TFtpTls::Required;
  return std::nullopt;
}

// A port outside 1..65535 falls back to the setting's default. A non-empty password in the
// environment variable overrides the stored one and is flagged, so WriteExchangeServer does not
// store it.
TExchangeServer ReadExchangeServer(const settings::TSettingsStore& store) {
  TExchangeServer server;
  server.host = store.ReadString(value::ExchangeHost, {}).trimmed();
  server.port = store.ReadInteger(value::ExchangePort);
  if (server.port < 1 || server.port > 65535) server.port = value::ExchangePort.defaultValue;
  server.user = store.ReadString(value::ExchangeUser, {});
  server.password = store.ReadString(value::ExchangePassword, {});
  server.folder = store.ReadString(value::ExchangeFolder, {});
  server.passive = store.ReadBool(value::ExchangePassive);
  server.tls = ParseTls(store.ReadString(value::ExchangeTls, {})).value_or(TFtpTls::None);
  const QString fromEnvironment = qEnvironmentVariable(kPasswordEnvironment);
  if (!fromEnvironment.isEmpty()) {
    server.password = fromEnvironment;
    server.passwordFromEnvironment = true;
  }
  return server;
}

void WriteExchangeServer(settings::TSettingsStore& store, const TExchangeServer& server) {
  store.WriteString(value::ExchangeHost, server.host.trimmed());
  store.WriteInteger(value::ExchangePort, server.port);
  store.WriteString(value::ExchangeUser, server.user);
  if (!server.passwordFromEnvironment) store.WriteString(value::ExchangePassword, server.password);
  store.WriteString(value::ExchangeFolder, server.folder);
  store.WriteBool(value::ExchangePassive, server.passive);
  store.WriteString(value::ExchangeTls, TlsText(server.tls));
}

QString TExchangeFileResult::Line() const {
  switch (kind) {
    case Kind::Uploaded:
      return QStringLiteral("uploaded %1").arg(name);
    case Kind::Downloaded:
      return QStringLiteral("downloaded %1").arg(name);
    case Kind::Failed:
      break;
  }
  return QStringLiteral("failed %1: %2").arg(name, reason);
}

// "new or changed" appears only when there are local files and none lacks a rating. For example, 3
// uploads among 10 files with 0 unrated gives "Kavrilo found 3 new or changed profiles to upload.
// ", with an empty %3.
QString FoundText(const TUploadCollection& found) {
  const int count = static_cast<int>(found.uploads.size());
  const QString changed =
      found.localFiles > 0 && found.unrated == 0 ? QStringLiteral("new or changed ") : QString();
  QString unrated;
  if (found.unrated > 0)
    unrated = QStringLiteral(
                  "\r\r%1 profile(s) did not have a rating. A roast profile without a rating is "
                  "not very useful to other roasters.")
                  .arg(found.unrated);
  return QStringLiteral("Kavrilo found %1 %2profiles to upload. %3")
      .arg(count)
      .arg(changed, unrated);
}

// ---- collecting uploads ---------------------------------------------------------------------

TUploadCollection CollectUploads(const QString& uploadFolder, const QString& dataFolder) {
  // localFiles counts every .json in the folder, including playback files and unchanged ones. A
  // profile with rating 0 is counted as unrated but still uploaded. One that fails to load is
  // listed without being counted.
  TUploadCollection found;
  const TUploadRecord record = TUploadRecord::Load(dataFolder);
  const QDir folder(uploadFolder);
  const QFileInfoList files =
      folder.entryInfoList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
  for (const QFileInfo& file : files) {
    ++found.localFiles;
    if (profile::IsPlaybackFileName(file.fileName())) continue;
    if (!record.IsNewOrChanged(file.absoluteFilePath())) continue;
    const profile::TLoadedProfile loaded = profile::LoadProfile(file.absoluteFilePath());
    if (loaded.Ok() && profile::ReadRating(*loaded.document) == 0) ++found.unrated;
    found.uploads.push_back({file.lastModified(), file.size(), file.fileName()});
  }
  return found;
}

// Empty text stays empty, so no bare "/" appears in messages or settings.
QString FolderWithSlash(const QString& folder) {
  if (folder.isEmpty() || folder.endsWith(u'/')) return folder;
  return folder + u'/';
}

// When both folders exist, canonical paths resolve links and "..", so a link to the folder counts
// as the same folder. canonicalFilePath is empty for a missing path, and then the cleaned absolute
// paths are compared instead.
bool IsSameFolder(const QString& a, const QString& b) {
  if (a.isEmpty() || b.isEmpty()) return false;
  const QString ca = QFileInfo(a).canonicalFilePath();
  const QString cb = QFileInfo(b).canonicalFilePath();
  if (!ca.isEmpty() && !cb.isEmpty()) return ca == cb;
  return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) ==
         QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

// ---- the run --------------------------------------------------------------------------------

namespace {

// "30-12-1899" for midnight, else the date and the time, as the user's locale writes them.
QString LogDate(const QDateTime& when) {
  // The midnight test is made on local time, so a date-only stamp prints without a time.
  const QLocale locale;
  const QDateTime local = when.toLocalTime();
  QString text = locale.toString(local.date(), QLocale::ShortFormat);
  if (local.time() != QTime(0, 0))
    text += u' ' + locale.toString(local.time(), QLocale::LongFormat);
  return text;
}

QString TrueFalse(bool flag) {
  return flag ? QStringLiteral("True") : QStringLiteral("False");
}

// A state outside the listed values gives an empty status.
QString StateStatus(TWinInetState state) {
  switch (state) {
    case fsDisconnecting:
      return QStringLiteral("Disconnecting");
    case fsNoconnection:
      return QStringLiteral("No connection");
    case fsConnecting:
      return QStringLiteral("Connecting");
    case fsConnected:
      return QStringLiteral("Connected");
    case fsResolvingName:
      return QStringLiteral("Resolving name");
    case fsNameResolved:
      return QStringLiteral("Name resolved");
  }
  return {};
}

// Appended to the final status only when fewer chosen server files came than were selected.
const QString kSpeedNote = QStringLiteral(
    "\rNOTE! If you experience interrupted exchanges, try to reduce\rthe exchange speed under "
    "\"Settings\" in the main window.");

struct TUpload {
  TTransferEntry entry;
  QString reduced;  // the copy in the data folder to send; empty when it could not be made
};

// One exchange, step by step; every step after a failed connection or listing is skipped.
class Exchanger {
 public:
  // Holds its arguments by reference, so they must outlive the Exchanger. RunExchange keeps them
  // alive for its one call.
  Exchanger(const TExchangeServer& server, const TExchangeRequest& request,
            settings::TSettingsStore& store, const TExchangeHooks& hooks)
      : m_server(server), m_request(request), m_store(store), m_hooks(hooks) {}

  TExchangeResult Run();

 private:
  // Sticky: once the hook has reported a cancel, it is not asked again, and every later step sees
  // the cancel.
  bool Cancelled() {
    if (!m_result.cancelled && m_hooks.cancelled && m_hooks.cancelled()) m_result.cancelled = true;
    return m_result.cancelled;
  }
  void Status(const QString& text) {
    if (m_hooks.status) m_hooks.status(text);
  }
  void Progress(int done, int total) {
    if (m_hooks.progress) m_hooks.progress(done, total);
  }
  // Every failure raises the failed count and adds a line to the log. The name passed to the hook
  // is in printable form.
  void Report(TExchangeFileResult::Kind kind, const QString& name, const QString& reason = {}) {
    TExchangeFileResult r{kind, PrintableName(name), reason};
    if (kind == TExchangeFileResult::Kind::Failed) {
      ++m_result.failed;
      m_logNotes << QStringLiteral("Failed: %1: %2").arg(r.name, reason);
    }
    if (m_hooks.fileResult) m_hooks.fileResult(r);
  }
  // Speed is clamped to 1..10 and the pause after each file is (10 − speed) × 100 ms. For example,
  // speed 1 waits 900 ms and speed 10 does not wait. The wait hook replaces the thread sleep when
  // one is given.
  void SpeedDelay() {
    const int ms = (10 - std::clamp(m_request.speed, 1, 10)) * 100;
    if (ms <= 0) return;
    if (m_hooks.wait)
      m_hooks.wait(ms);
    else
      QThread::msleep(static_cast<unsigned long>(ms));
  }

  bool PrepareFolders();
  bool ConnectAndList();
  void Reduce();
  void Upload();
  void Download();
  void WriteStamp();
  void WriteLog();

  const TExchangeServer& m_server;
  const TExchangeRequest& m_request;
  settings::TSettingsStore& m_store;
  const TExchangeHooks& m_hooks;
  TExchangeResult m_result;
  TSimpleFTP m_ftp;

  QString m_dataFolder;
  QDateTime m_stamp;  // SidsteDownload as read
  int m_missing = 0;  // ManglerPaaDato as read
  std::vector<TUpload> m_uploads;
  std::set<QString> m_serverNames;
  std::vector<TTransferEntry> m_downloads;
  // Count of listed files dated exactly at the stamp, counted only when the last run left files
  // missing at it.
  int m_atStamp = 0;
  std::vector<bool> m_came;  // per download entry: fetched, or already held
  QDateTime m_newest;        // newest date of everything that came
  // Index in m_downloads of the last entry that came, or -1 if none did, for the log.
  int m_lastCame = -1;
  // The stamp as written by WriteStamp, or the stamp as read when it did not move, for the log.
  QDateTime m_storedStamp;
  QStringList m_logNotes;
};

// When the two folders are the same, the user is asked about a Downloads subfolder. Without an ask
// hook the answer is No and the shared folder is used. Yes creates the subfolder, uses it for this
// run and stores it as the download folder.
bool Exchanger::PrepareFolders() {
  m_result.downloadFolder = m_request.downloadFolder;
  if (!m_server.Configured()) {
    m_result.failure = QStringLiteral("No exchange server is set up.");
    return false;
  }
  if (!QFileInfo(m_request.downloadFolder).isDir()) {
    m_result.failure =
        QStringLiteral("You must select or create a folder for the downloaded profiles.");
    return false;
  }
  if (IsSameFolder(m_request.uploadFolder, m_request.downloadFolder)) {
    TExchangeQuestion question;
    question.message.caption = QStringLiteral("Create Download folder");
    question.message.icon = profile::TUserMessage::Icon::Information;
    question.message.text =
        QStringLiteral("The chosen download folder is the same as the upload folder\r") +
        FolderWithSlash(m_request.downloadFolder) +
        QStringLiteral("\rKavrilo suggests, that you create a special folder for your downloads.") +
        QStringLiteral("\rDo you want Kavrilo to create a subfolder \"Downloads\"?");
    question.withCancel = true;
    const TExchangeAnswer answer = m_hooks.ask ? m_hooks.ask(question) : TExchangeAnswer::No;
    if (answer == TExchangeAnswer::Cancel) {
      m_result.cancelled = true;
      return false;
    }
    if (answer == TExchangeAnswer::Yes) {
      const QString sub = QDir(m_request.downloadFolder).filePath(QStringLiteral("Downloads"));
      if (!QDir().mkpath(sub)) {
        m_result.failure = QStringLiteral("The folder %1 could not be created.").arg(sub);
        return false;
      }
      m_result.downloadFolder = sub;
      m_store.WriteString(settings::value::DestFolder, FolderWithSlash(sub));
    }
  }
  return true;
}

bool Exchanger::ConnectAndList() {
  m_ftp.HostName = m_server.host.trimmed();
  m_ftp.Port = m_server.port;
  m_ftp.UserName = m_server.user;
  m_ftp.Password = m_server.password;
  m_ftp.Passive = m_server.passive;
  m_ftp.Tls = m_server.tls == TFtpTls::Required ? TSimpleFTP::TTlsUse::Required
              : m_server.tls == TFtpTls::Try    ? TSimpleFTP::TTlsUse::Try
                                                : TSimpleFTP::TTlsUse::None;
  m_ftp.SetRemoteDir(m_server.folder);
  m_ftp.OnStateChange = [this](TWinInetState state) { Status(StateStatus(state)); };
  // Only files near or after the stamp can be chosen or move it; a listing's date may be a
  // whole day (older files) or a minute before the exact time.
  m_ftp.WantExactTime = [this](const TFindData& entry) {
    // Example: with the stamp at 10 June 12:00, a listing date of 9 June 13:00 plus one day is
    // after the stamp, so that file's exact time is fetched. Older files keep the listing date.
    return entry.lastWrite.addDays(1) > m_stamp;
  };
  Status(QStringLiteral("Connecting..."));
  if (!m_ftp.Connect()) {
    m_result.failure = QStringLiteral("Could not connect: %1").arg(m_ftp.LastError());
    return false;
  }
  m_result.connected = true;
  std::vector<TFindData> entries;
  if (m_ftp.FindFiles({}, &entries) < 0) {
    m_result.failure =
        QStringLiteral("The server's folder could not be listed: %1").arg(m_ftp.LastError());
    return false;
  }
  m_result.listed = true;
  // serverFiles counts every entry, folders and refused names too. All names go into
  // m_serverNames, so an upload never takes a name that is already on the server.
  for (const TFindData& entry : entries) {
    ++m_result.serverFiles;
    m_serverNames.insert(entry.name);
    if (entry.isDirectory) continue;
    const QString unsafe = UnsafeNameReason(entry.name);
    if (!unsafe.isEmpty()) {
      m_logNotes << QStringLiteral("Refused: %1: %2").arg(PrintableName(entry.name), unsafe);
      continue;
    }
    const bool atStamp = entry.lastWrite == m_stamp;
    // A file is chosen when all files are requested, when it is newer than the stamp, or when it
    // is dated exactly at the stamp and the last run left some files missing at that date.
    if (m_request.all || entry.lastWrite > m_stamp || (m_missing >= 1 && atStamp))
      m_downloads.push_back({entry.lastWrite, entry.size, entry.name});
    if (m_missing > 0 && atStamp) ++m_atStamp;
  }
  return true;
}

// Each upload gets its reduced copy in the data folder. An upload whose copy fails keeps an empty
// reduced path and a failure report, and Upload then skips it.
void Exchanger::Reduce() {
  Status(QStringLiteral("Optimizing profiles..."));
  QDir().mkpath(m_dataFolder);
  const int n = static_cast<int>(m_uploads.size());
  for (int i = 0; i < n && !Cancelled(); ++i) {
    Progress(i, n);
    TUpload& upload = m_uploads[static_cast<std::size_t>(i)];
    const QString source = QDir(m_request.uploadFolder).filePath(upload.entry.name);
    const conversions::TResampleResult r =
        conversions::ResampleProfile(source, 1, profile::mkOneSample, m_dataFolder);
    if (r.Written()) {
      upload.reduced = r.target;
    } else if (r.outcome == conversions::TResampleResult::Outcome::SameRate) {
      // Already at one sample per second: the copy is the file itself.
      const QString copy =
          QDir(m_dataFolder)
              .filePath(profile::MarkedFileName(upload.entry.name, profile::mkOneSample));
      // QFile::copy does not overwrite, so the copy from an earlier run is removed first.
      QFile::remove(copy);
      if (QFile::copy(source, copy))
        upload.reduced = copy;
      else
        Report(TExchangeFileResult::Kind::Failed, upload.entry.name,
               QStringLiteral("could not copy it to %1").arg(m_dataFolder));
    } else {
      Report(TExchangeFileResult::Kind::Failed, upload.entry.name,
             r.message.isEmpty() ? QStringLiteral("could not reduce it") : r.message);
    }
  }
  Progress(n, n);
}

// The record is loaded once and saved after each successful upload, so an interrupted run still
// remembers what went up.
void Exchanger::Upload() {
  TUploadRecord record = TUploadRecord::Load(m_dataFolder);
  const std::set<QString> ours = record.ServerNames();
  const int n = static_cast<int>(m_uploads.size());
  for (int i = 0; i < n && !Cancelled(); ++i) {
    const TUpload& upload = m_uploads[static_cast<std::size_t>(i)];
    Status(QStringLiteral("Uploading %1 of %2: %3")
               .arg(i + 1)
               .arg(n)
               .arg(PrintableName(upload.entry.name)));
    Progress(i, n);
    if (upload.reduced.isEmpty() || !QFileInfo(upload.reduced).isFile()) continue;
    const QString source = QDir(m_request.uploadFolder).filePath(upload.entry.name);
    // This user's own earlier upload of the profile is replaced; a file somebody else put
    // there never is.
    const std::optional<TUploadRecordEntry> earlier = record.Find(source);
    const QString plain = profile::MarkedFileName(upload.entry.name, profile::mkOneSample);
    // The name this user's earlier upload of the profile had on the server is reused, so that file
    // is replaced. Otherwise the marked one-sample name is used.
    QString name = earlier && !earlier->serverName.isEmpty() ? earlier->serverName : plain;
    const auto taken = [&](const QString& candidate) {
      const bool mine = earlier && candidate == earlier->serverName;
      return !mine && (m_serverNames.count(candidate) > 0 || ours.count(candidate) > 0);
    };
    // Numbers always start from the plain name. For example, if "A.json" is held by another file,
    // the name becomes "A (2).json", then "A (3).json", until taken() is false.
    for (int number = 2; taken(name); ++number) name = NumberedName(plain, number);
    m_ftp.SetFileCounters(i, n);
    if (!m_ftp.PutFile(upload.reduced, name)) {
      Report(TExchangeFileResult::Kind::Failed, upload.entry.name, m_ftp.LastError());
      continue;
    }
    m_serverNames.insert(name);
    record.Record(source, name);
    if (const auto problem = record.Save(m_dataFolder))
      m_logNotes << QStringLiteral("Upload record: %1").arg(*problem);
    ++m_result.uploaded;
    Report(TExchangeFileResult::Kind::Uploaded, name);
    SpeedDelay();
  }
  Progress(n, n);
}

void Exchanger::Download() {
  // Last time's downloads at the stamp date lead the list: those that came then go.
  if (!m_request.all && m_atStamp > m_missing) {
    const auto surplus = static_cast<std::ptrdiff_t>(m_atStamp - m_missing);
    m_downloads.erase(m_downloads.begin(), m_downloads.begin() + surplus);
  }
  m_result.selectedServer = static_cast<int>(m_downloads.size());
  const QString folder = m_result.downloadFolder;
  TDownloadRecord record = TDownloadRecord::Load(m_dataFolder);
  // Each file is fetched into this hidden part file first. Only once its digest has chosen a
  // target is it renamed into place, so a failed transfer never leaves a partial profile under a
  // real name.
  const QString part = QDir(folder).filePath(QStringLiteral(".kavrilo-download.part"));
  const int n = static_cast<int>(m_downloads.size());
  m_came.assign(static_cast<std::size_t>(n), false);
  for (int i = 0; i < n && !Cancelled(); ++i) {
    const TTransferEntry& entry = m_downloads[static_cast<std::size_t>(i)];
    m_ftp.SetFileCounters(i, n);
    if (!m_ftp.GetFile(entry.name, part, entry.size)) {
      Report(TExchangeFileResult::Kind::Failed, entry.name, m_ftp.LastError());
      continue;
    }
    const QByteArray digest = FileDigest(part);
    const std::optional<QString> target = record.Target(folder, entry.name, digest);
    if (target) {
      // On POSIX, rename replaces an existing target, which is how an unchanged earlier download
      // of the same server file is overwritten.
      if (std::rename(QFile::encodeName(part).constData(),
                      QFile::encodeName(*target).constData()) != 0) {
        QFile::remove(part);
        Report(TExchangeFileResult::Kind::Failed, entry.name,
               QStringLiteral("could not write %1").arg(*target));
        continue;
      }
      record.Record(*target, entry.name, digest);
      if (const auto problem = record.Save(m_dataFolder))
        m_logNotes << QStringLiteral("Download record: %1").arg(*problem);
      ++m_result.downloaded;
      Report(TExchangeFileResult::Kind::Downloaded, QFileInfo(*target).fileName());
    } else {
      QFile::remove(part);
    }
    // Set for both written and already-held files. Failed ones stay false and create the gap that
    // WriteStamp stops at.
    m_came[static_cast<std::size_t>(i)] = true;
    m_lastCame = i;
    if (!m_newest.isValid() || entry.date > m_newest) m_newest = entry.date;
    Status(QStringLiteral("Downloading %1 of %2: %3")
               .arg(i + 1)
               .arg(n)
               .arg(PrintableName(entry.name)));
    SpeedDelay();
    Progress(i + 1, n);
  }
}

// Example: dates [A, B, B, B] that came as [yes, yes, no, yes] give d = 2 and newest = B. Entries
// 2 and 3 share B, so missing = 2. The stamp becomes B with 2 missing, and next time the first of
// the three B files is dropped.
void Exchanger::WriteStamp() {
  // The stamp moves only over files that came without a gap: a file that failed stays after
  // it and is fetched next time (what came behind it is recognised and not copied again).
  const int n = static_cast<int>(m_came.size());
  int d = 0;
  while (d < n && m_came[static_cast<std::size_t>(d)]) ++d;
  // When nothing came, d is 0, so the stamp and the missing count stay as they were read and the
  // same at-stamp files are chosen again.
  m_result.missingOnDate = m_missing;
  m_storedStamp = m_stamp;
  if (d > 0) {
    const QDateTime newest = m_downloads[static_cast<std::size_t>(d - 1)].date;
    int missing = 0;
    // A following entry with the same date means the run stopped inside a date. Every entry from d
    // that has that date is counted missing, whether it came or not.
    if (d < n && m_downloads[static_cast<std::size_t>(d)].date == newest) {
      while (d + missing < n && m_downloads[static_cast<std::size_t>(d + missing)].date == newest)
        ++missing;
      m_result.interrupted = true;
      m_store.WriteBool(settings::value::ExchangeInterrupted, true);
    }
    m_result.missingOnDate = missing;
    m_storedStamp = newest;
    // The stamp moves only to the date of the last file of the unbroken run. If every chosen file
    // came, missing ends as 0.
    m_store.WriteDateTime(QLatin1String(settings::value::SidsteDownload.name), newest);
  }
  // Nothing came: stamp and count stay, so the files still missing at the stamp are fetched
  // next time.
  m_store.WriteInteger(settings::value::ManglerPaaDato, m_result.missingOnDate);
  m_store.Flush();
}

// Keeps the old log text and appends one block for this run, with a newline added if the old text
// lacks one. The whole file is then rewritten through QSaveFile.
void Exchanger::WriteLog() {
  const QString path = QDir(m_dataFolder).filePath(QStringLiteral("exchange.log"));
  QByteArray text;
  {
    QFile old(path);
    if (old.open(QIODevice::ReadOnly)) text = old.readAll();
  }
  const auto entryText = [](const TTransferEntry& e) {
    return PrintableName(e.name) + u' ' + LogDate(e.date);
  };
  const bool any = !m_downloads.empty();
  QStringList lines;
  lines << QStringLiteral("Date: ") + LogDate(QDateTime::currentDateTime())
        << QStringLiteral("Speed: %1").arg(m_request.speed)
        << QStringLiteral("UploadFolder: ") + m_request.uploadFolder
        << QStringLiteral("DownloadFolder: ") + m_result.downloadFolder
        << QStringLiteral("FilesLocal: %1").arg(m_result.localFiles)
        << QStringLiteral("SelectedLocalFiles: %1").arg(m_result.selectedLocal)
        << QStringLiteral("UploadedFiles: %1").arg(m_result.uploaded)
        << QStringLiteral("FilesOnServer: %1").arg(m_result.serverFiles)
        << QStringLiteral("GetAllFiles: ") + TrueFalse(m_request.all)
        << QStringLiteral("SelectedServerFiles: %1").arg(m_result.selectedServer)
        << QStringLiteral("DownloadedFiles: %1").arg(m_result.downloaded)
        << QStringLiteral("MissingOnDate: %1").arg(m_result.missingOnDate)
        << QStringLiteral("Interrupted: ") +
               TrueFalse(m_store.ReadBool(settings::value::ExchangeInterrupted))
        << QStringLiteral("ManualAbort: ") + TrueFalse(m_result.cancelled)
        << QStringLiteral("LastDownloadStamp: ") + LogDate(m_stamp)
        << QStringLiteral("FirstFile: ") +
               (any ? entryText(m_downloads.front()) : QStringLiteral("n/a"))
        << QStringLiteral("LastDownloadedFile: ") +
               (m_lastCame >= 0 ? entryText(m_downloads[static_cast<std::size_t>(m_lastCame)])
                                : QStringLiteral("n/a"))
        << QStringLiteral("LastFile: ") +
               (any ? entryText(m_downloads.back()) : QStringLiteral("n/a"))
        << QStringLiteral("MaxDownloadStamp: ") +
               LogDate(m_newest.isValid() ? m_newest : *settings::DaysToDateTime(0))
        << QStringLiteral("RegDownloadStamp: ") + LogDate(m_storedStamp);
  if (!m_result.failure.isEmpty()) lines << QStringLiteral("Failure: ") + m_result.failure;
  lines << m_logNotes << QStringLiteral("- End of exchange -") << QStringLiteral(" ");
  QString added = lines.join(u'\n') + u'\n';
  // Every occurrence of the password in the new block is replaced before it is written.
  if (!m_server.password.isEmpty()) added.replace(m_server.password, QStringLiteral("***"));
  if (!text.isEmpty() && !text.endsWith('\n')) text += '\n';
  text += added.toUtf8();
  QDir().mkpath(m_dataFolder);
  QSaveFile file(path);
  if (file.open(QIODevice::WriteOnly)) {
    file.write(text);
    file.commit();
  }
}

// A negative stored missing count is treated as 0. A failure in PrepareFolders returns before the
// stamp or the log is written.
TExchangeResult Exchanger::Run() {
  m_dataFolder = m_request.dataFolder;
  m_stamp = m_store.ReadDateTime(QLatin1String(settings::value::SidsteDownload.name))
                .value_or(*settings::DaysToDateTime(0));
  m_missing = std::max(0, m_store.ReadInteger(settings::value::ManglerPaaDato));
  if (!PrepareFolders()) {
    m_result.statusText = m_result.failure;
    Status(m_result.statusText);
    return m_result;
  }
  // The caller may pass the collection it already showed the user, so exactly those files are
  // uploaded.
  const TUploadCollection collected = m_request.collected
                                          ? *m_request.collected
                                          : CollectUploads(m_request.uploadFolder, m_dataFolder);
  m_result.localFiles = collected.localFiles;
  m_result.selectedLocal = static_cast<int>(collected.uploads.size());
  for (const TTransferEntry& entry : collected.uploads) m_uploads.push_back({entry, {}});

  if (!Cancelled() && ConnectAndList()) {
    if (!Cancelled()) Reduce();
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Sorting by date, then by name without case, fixes the order. Download's dropping of at-stamp
    // files and WriteStamp's gap both depend on this order being the same from run to run.
    std::stable_sort(m_downloads.begin(), m_downloads.end(),
                     [&](const TTransferEntry& a, const TTransferEntry& b) {
                       if (a.date != b.date) return a.date < b.date;
                       return collator.compare(a.name, b.name) < 0;
                     });
    if (!Cancelled()) Upload();
    // Even when cancelled before downloading, selectedServer reports the chosen count for the log
    // and the status.
    if (!Cancelled())
      Download();
    else
      m_result.selectedServer = static_cast<int>(m_downloads.size());
  }
  // These run after any connection or listing failure as well. With nothing downloaded, WriteStamp
  // keeps the stamp as it was.
  m_ftp.Disconnect();
  WriteStamp();
  WriteLog();
  // The help is for a server that was reached but could not list its folder or holds no files.
  m_result.showNoExchangeHelp =
      m_result.connected && (!m_result.listed || m_result.serverFiles == 0);
  if (!m_result.failure.isEmpty()) {
    m_result.statusText = m_result.failure;
  } else {
    // Files that came include those already held, so the speed note appears only when some chosen
    // file failed or was not reached.
    const int came = static_cast<int>(std::count(m_came.begin(), m_came.end(), true));
    m_result.statusText = QStringLiteral("Kavrilo downloaded %1 profiles to %2.%3")
                              .arg(m_result.downloaded)
                              .arg(FolderWithSlash(m_result.downloadFolder),
                                   came < m_result.selectedServer ? kSpeedNote : QString());
  }
  Status(m_result.statusText);
  return m_result;
}

}  // namespace

TExchangeResult RunExchange(const TExchangeServer& server, const TExchangeRequest& request,
                            settings::TSettingsStore& store, const TExchangeHooks& hooks) {
  Exchanger exchanger(server, request, store, hooks);
  return exchanger.Run();
}

}  // namespace kavrilo::exchange
