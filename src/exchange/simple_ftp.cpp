/*
 * Implements an FTP client on libcurl's easy interface, with TWinInetControl's states, error texts
 * and callbacks. Every operation (connect, change folder, list, the per-file MDTM, put, get) first
 * calls PrepareHandle to reset the one reused curl handle from the public settings, then sets a
 * URL that FolderUrl or FileUrl builds from HostName, Port and the remembered remote folder.
 * Perform then runs the request and keeps a password-scrubbed error text and the server's last
 * reply. Connect must succeed first; the other operations report "not connected" otherwise.
 * Failures that go through HandleError or ReportFtpError throw unless SilentExceptions is set,
 * while the rest only set m_lastError.
 */
#include "exchange/simple_ftp.h"

#include <curl/curl.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>
#include <mutex>

namespace kavrilo::exchange {

namespace {

// curl_global_init must run once per process before any handle exists; call_once keeps
// constructors on several threads from running it twice.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Turns a curl result into one of the wininet codes that ErrorMessage puts into words. Every code
// not listed becomes kExtendedError and so gets the general message.
int ErrorCodeOf(CURLcode code) {
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
      return wininet::kTimeout;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return wininet::kNameNotResolved;
    case CURLE_LOGIN_DENIED:
      return wininet::kIncorrectPassword;
    case CURLE_COULDNT_CONNECT:
      return wininet::kCannotConnect;
    case CURLE_USE_SSL_FAILED:
      return wininet::kLoginFailure;
    case CURLE_FAILED_INIT:
    case CURLE_OUT_OF_MEMORY:
      return wininet::kInternalError;
    default:
      return wininet::kExtendedError;
  }
}

// Failures after which another try may succeed; a refused login will not.
bool WorthRetrying(CURLcode code) {
  // Connect tries again only for these codes; a refused login, an unresolved host or a TLS failure
  // ends the attempts at once.
  return code == CURLE_COULDNT_CONNECT || code == CURLE_OPERATION_TIMEDOUT ||
         code == CURLE_GOT_NOTHING || code == CURLE_RECV_ERROR || code == CURLE_SEND_ERROR ||
         code == CURLE_FTP_WEIRD_SERVER_REPLY;
}

// A name inside an FTP command must not end the command line early.
bool SafeInCommand(const QString& name) {
  // A CR or LF in a name would end an RNFR, RNTO or DELE line early; empty names and names with a
  // slash are refused as well.
  for (QChar c : name)
    if (c.category() == QChar::Other_Control) return false;
  return !name.isEmpty() && !name.contains(u'/');
}

// QUrl::toPercentEncoding encodes '/' too, so each name or folder part stays a single URL path
// segment.
QString Encoded(const QString& segment) {
  return QString::fromLatin1(QUrl::toPercentEncoding(segment));
}

}  // namespace

// ---- texts ----------------------------------------------------------------------------------

QString StateText(TWinInetState state, const QString& host) {
  // Each state gets a Danish text with the host filled in; a value outside the enum falls through
  // to the last text.
  switch (state) {
    case fsDisconnecting:
      return QStringLiteral("Afbryder forbindelsen til %1").arg(host);
    case fsNoconnection:
      return QStringLiteral("Ikke forbundet");
    case fsConnecting:
      return QStringLiteral("Etablerer forbindelse til %1").arg(host);
    case fsConnected:
      return QStringLiteral("Forbundet til %1").arg(host);
    case fsResolvingName:
      return QStringLiteral("Leder efter %1").arg(host);
    case fsNameResolved:
      return QStringLiteral("%1 fundet").arg(host);
  }
  return QStringLiteral("Ukendt tilstand! Kontakt support...");
}

// Only the host and the user name are ever put into these texts, never the password.
QString ErrorMessage(int code, const QString& host, const QString& user) {
  switch (code) {
    case wininet::kTimeout:
      return QStringLiteral("Forbindelsen til %1 udløbet").arg(host);
    case wininet::kInternalError:
      return QStringLiteral("Intern WININET fejl");
    case wininet::kNameNotResolved:
      return QStringLiteral("Kan ikke finde '%1'. Tjek, at du er forbundet til Internet").arg(host);
    case wininet::kIncorrectUserName:
      return QStringLiteral("Forkert brugernavn: '%1' etablerer forbindelse til %2")
          .arg(user, host);
    case wininet::kIncorrectPassword:
      return QStringLiteral("Forkert adgangskode til %1").arg(host);
    case wininet::kLoginFailure:
    case wininet::kCannotConnect:
      return QStringLiteral("Kan ikke forbinde til %1").arg(host);
    default:
      break;
  }
  return QStringLiteral("Generel forbindelsesfejl %1").arg(host);
}

EWinInetError::EWinInetError(const QString& message) : std::runtime_error(message.toStdString()) {}
ESimpleFTPError::ESimpleFTPError(const QString& message)
    : std::runtime_error(message.toStdString()) {}

// ---- TWinInetControl ------------------------------------------------------------------------

TWinInetControl::TWinInetControl() = default;
TWinInetControl::~TWinInetControl() = default;

// When no reply has been seen, a fixed text is returned instead of an empty one.
QString TWinInetControl::LastResponse() const {
  return m_lastResponse.isEmpty() ? QStringLiteral("Ingen fejlbeskrivelse tilgængelig")
                                  : m_lastResponse;
}

// An unchanged state is not reported again, so OnStateChange fires only on real changes.
void TWinInetControl::SetState(TWinInetState state) {
  if (state == m_state) return;
  m_state = state;
  if (OnStateChange) OnStateChange(state);
}

// The order matters. The state drops to no connection first; OnDisconnected fires only if a
// connection existed and the object is not being destroyed; OnError always fires; the throw comes
// last, so every callback has run before the exception leaves.
void TWinInetControl::HandleError(int code) {
  const bool wasConnected = m_state != fsNoconnection;
  SetState(fsNoconnection);
  if (wasConnected && !m_destroying && OnDisconnected) OnDisconnected();
  if (OnError) OnError(code);
  if (!SilentExceptions) throw EWinInetError(ErrorMessage(code, HostName, UserName));
}

// Server replies and curl messages can echo the login, so the password is replaced both as typed
// and percent-encoded. This happens only when a password is set.
QString TWinInetControl::Scrubbed(const QString& text) const {
  QString clean = text;
  if (!Password.isEmpty()) {
    clean.replace(Password, QStringLiteral("***"));
    clean.replace(Encoded(Password), QStringLiteral("***"));
  }
  return clean;
}

// ---- TSimpleFTP -----------------------------------------------------------------------------

struct TSimpleFTP::TCurl {
  // Created on demand by PrepareHandle; released by Disconnect, by a failed Connect, or by the
  // destructor.
  CURL* handle = nullptr;
  // curl writes its detailed message here during a perform. PrepareHandle empties it first, so
  // Perform can tell a fresh message from none.
  char errorBuffer[CURL_ERROR_SIZE] = {};
  // Command lists sent after (postQuote) or before (quote) the transfer. They must outlive
  // curl_easy_perform, so they live here and are freed by Perform and PrepareHandle.
  curl_slist* postQuote = nullptr;
  curl_slist* quote = nullptr;
  // Filled by HeaderLine; Perform copies it into m_lastResponse.
  QString lastLine;

  ~TCurl() {
    FreeLists();
    if (handle) curl_easy_cleanup(handle);
  }
  // The pointers are nulled after freeing, so a second call frees nothing.
  void FreeLists() {
    curl_slist_free_all(postQuote);
    curl_slist_free_all(quote);
    postQuote = nullptr;
    quote = nullptr;
  }
};

namespace {

// Keeps only the latest reply line, trimmed, overwriting the one before. Returning the full byte
// count tells curl the data was taken.
size_t HeaderLine(char* data, size_t size, size_t count, void* user) {
  auto* line = static_cast<QString*>(user);
  *line = QString::fromUtf8(data, static_cast<qsizetype>(size * count)).trimmed();
  return size * count;
}

// Where received bytes go: a memory buffer for listings, a QSaveFile for downloads, either one
// capped at limit bytes.
struct TSink {
  QByteArray* buffer = nullptr;
  QSaveFile* file = nullptr;
  qint64 written = 0;
  qint64 limit = 0;
  bool overLimit = false;
};

// Returning less than offered makes curl abort the transfer. That happens when the running total
// would pass the limit (limit 100, 60 written, a chunk of 50 gives 110) or when the file takes
// fewer bytes than given; overLimit tells GetFile which case it was.
size_t WriteSink(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<TSink*>(user);
  const qint64 bytes = static_cast<qint64>(size * count);
  if (sink->written + bytes > sink->limit) {
    sink->overLimit = true;
    return 0;
  }
  sink->written += bytes;
  if (sink->buffer) sink->buffer->append(data, bytes);
  if (sink->file && sink->file->write(data, bytes) != bytes) return 0;
  return static_cast<size_t>(bytes);
}

size_t Discard(char*, size_t size, size_t count, void*) {
  return size * count;
}

// A read error returns CURL_READFUNC_ABORT, which ends the upload with an error; 0 at end of file
// tells curl the upload is complete.
size_t ReadSource(char* buffer, size_t size, size_t count, void* user) {
  auto* file = static_cast<QFile*>(user);
  const qint64 got = file->read(buffer, static_cast<qint64>(size * count));
  return got < 0 ? CURL_READFUNC_ABORT : static_cast<size_t>(got);
}

// Reports upload figures while an upload total is known, else download figures. The std::function
// may be empty, and returning 0 never cancels the transfer.
int Progress(void* user, curl_off_t downTotal, curl_off_t downNow, curl_off_t upTotal,
             curl_off_t upNow) {
  auto* ftp = static_cast<std::function<void(qint64, qint64)>*>(user);
  if (*ftp) (*ftp)(upTotal > 0 ? upNow : downNow, upTotal > 0 ? upTotal : downTotal);
  return 0;
}

}  // namespace

// GlobalInit runs before any handle can be created by PrepareHandle.
TSimpleFTP::TSimpleFTP() : m_curl(std::make_unique<TCurl>()) {
  Port = 21;
  GlobalInit();
}

// m_destroying is set first, so Disconnect skips the final state change and OnDisconnected during
// destruction.
TSimpleFTP::~TSimpleFTP() {
  m_destroying = true;
  Disconnect();
}

// Refused while connected: it throws, or with SilentExceptions it leaves the type unchanged
// without a word.
void TSimpleFTP::SetFileSystemType(TFTPFileSystemType type) {
  if (State() == fsConnected) {
    if (!SilentExceptions)
      throw ESimpleFTPError(
          QStringLiteral("Filsystemet kan ikke ændres, mens forbindelsen er etableret"));
    return;
  }
  m_fileSystemType = type;
}

void TSimpleFTP::SetFileCounters(int done, int total) {
  m_progress.filesDone = done;
  m_progress.filesTotal = total;
}

QString TSimpleFTP::FolderUrl() const {
  QString host = HostName.trimmed();
  if (host.contains(u':') && !host.startsWith(u'[')) host = u'[' + host + u']';
  QString url = QStringLiteral("ftp://%1:%2/").arg(host).arg(Port > 0 ? Port : 21);
  QString folder = m_remoteDir;
  if (folder.startsWith(u'/')) {
    url += QStringLiteral("%2F");
    folder.remove(0, 1);
  }
  for (const QString& part : folder.split(u'/', Qt::SkipEmptyParts)) url += Encoded(part) + u'/';
  return url;
}

QString TSimpleFTP::FileUrl(const QString& name) const {
  return FolderUrl() + Encoded(name);
}

// curl_easy_reset clears every option of the previous operation, so each call sets the whole
// configuration again. The handle, and the connection curl keeps on it, survive, so later
// operations go through the same logged-in session.
void TSimpleFTP::PrepareHandle() {
  if (!m_curl->handle) m_curl->handle = curl_easy_init();
  CURL* h = m_curl->handle;
  if (!h) return;
  curl_easy_reset(h);
  m_curl->FreeLists();
  m_curl->errorBuffer[0] = '\0';
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, m_curl->errorBuffer);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  // curl copies string options, so the temporary UTF-8 buffers may vanish right after each call.
  curl_easy_setopt(h, CURLOPT_USERNAME, UserName.toUtf8().constData());
  curl_easy_setopt(h, CURLOPT_PASSWORD, Password.toUtf8().constData());
  // ConnectTimeout is in milliseconds, with 300000 when it is 0 or less. The same value in whole
  // seconds bounds the wait for each server reply: 30000 gives 30 s.
  const long timeout = ConnectTimeout > 0 ? ConnectTimeout : 300000;
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, timeout);
  curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, timeout / 1000);
  // A server that stops sending in the middle of a file is given up after a minute.
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, 60L);
  // One CWD to the whole folder path, then the file command, instead of one CWD per path part.
  curl_easy_setopt(h, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
  // A null FTPPORT keeps passive mode; "-" asks curl for active mode on its default address.
  curl_easy_setopt(h, CURLOPT_FTPPORT, Passive ? nullptr : "-");
  curl_easy_setopt(h, CURLOPT_TRANSFERTEXT, TransferType == TFTPTransferType::ttAscii ? 1L : 0L);
  switch (Tls) {
    case TTlsUse::None:
      curl_easy_setopt(h, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_NONE));
      break;
    case TTlsUse::Try:
      curl_easy_setopt(h, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
      break;
    case TTlsUse::Required:
      curl_easy_setopt(h, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
      break;
  }
  // encodeName gives the path in the local file system's encoding.
  if (!CaFile.isEmpty()) curl_easy_setopt(h, CURLOPT_CAINFO, QFile::encodeName(CaFile).constData());
  // rnLocal sets an empty proxy, which also ignores any proxy from the environment. rnProxy uses
  // ProxyName and joins the bypass list with commas.
  switch (ResolveNames) {
    case TResolveNames::rnLocal:
      curl_easy_setopt(h, CURLOPT_PROXY, "");
      break;
    case TResolveNames::rnPreConfig:
      break;  // the environment's proxy settings
    case TResolveNames::rnProxy:
      curl_easy_setopt(h, CURLOPT_PROXY, ProxyName.toUtf8().constData());
      curl_easy_setopt(h, CURLOPT_NOPROXY, ProxyBypassList.join(u',').toUtf8().constData());
      break;
  }
  // What a request without a body would print (the file's facts) goes nowhere.
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, Discard);
  // Every operation records its reply lines into lastLine through HeaderLine.
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, HeaderLine);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &m_curl->lastLine);
}

// With no handle (curl_easy_init failed) it reports the internal error and CURLE_FAILED_INIT
// without contacting the server.
bool TSimpleFTP::Perform(const char* /*action*/, int* curlCode) {
  CURL* h = m_curl->handle;
  if (!h) {
    m_lastError = ErrorMessage(wininet::kInternalError, HostName, UserName);
    if (curlCode) *curlCode = CURLE_FAILED_INIT;
    return false;
  }
  const CURLcode code = curl_easy_perform(h);
  // The command lists are freed right after the perform, whatever its outcome.
  m_curl->FreeLists();
  // m_lastResponse changes only when a reply line arrived, so it can still hold the reply of an
  // earlier operation.
  if (!m_curl->lastLine.isEmpty()) m_lastResponse = Scrubbed(m_curl->lastLine);
  if (curlCode) *curlCode = code;
  if (code == CURLE_OK) {
    m_lastError.clear();
    return true;
  }
  // curl's own detailed message is preferred over its generic text for the code; either way the
  // password is scrubbed out.
  const QString detail = m_curl->errorBuffer[0] != '\0'
                             ? QString::fromUtf8(m_curl->errorBuffer)
                             : QString::fromUtf8(curl_easy_strerror(code));
  m_lastError = Scrubbed(detail);
  return false;
}

// Already connected returns true and does nothing. curl resolves and connects in one call, so the
// three states are passed through one after another before it.
bool TSimpleFTP::Connect() {
  if (State() == fsConnected) return true;
  if (OnLogin) OnLogin(UserName, Password);
  SetState(fsResolvingName);
  SetState(fsNameResolved);
  SetState(fsConnecting);
  // The wanted folder is set aside and m_remoteDir cleared, so the connect request targets the
  // login folder; SetRemoteDir enters the wanted folder afterwards.
  const QString folder = m_remoteDir;
  m_remoteDir.clear();
  int code = CURLE_OK;
  bool connected = false;
  // ConnectRetries of 0 or less means a single try. With 3 and repeated timeouts there are three
  // attempts, but a refused login ends after the first; success also ends the loop.
  const int tries = ConnectRetries > 0 ? ConnectRetries : 1;
  for (int attempt = 0; attempt < tries && !connected; ++attempt) {
    PrepareHandle();
    curl_easy_setopt(m_curl->handle, CURLOPT_URL, FolderUrl().toUtf8().constData());
    // NOBODY makes curl log in and go to the URL's folder without transferring any data.
    curl_easy_setopt(m_curl->handle, CURLOPT_NOBODY, 1L);
    connected = Perform("connect", &code);
    if (!WorthRetrying(static_cast<CURLcode>(code))) break;
  }
  // The wanted folder is put back for a later Connect, and the stored text joins ErrorMessage with
  // curl's detail. The handle is dropped so the next try starts a fresh connection; HandleError
  // then runs the callbacks and may throw.
  if (!connected) {
    m_remoteDir = folder;
    const QString detail = m_lastError;
    const int error = ErrorCodeOf(static_cast<CURLcode>(code));
    m_lastError = ErrorMessage(error, HostName, UserName) + QStringLiteral(": ") + detail;
    if (m_curl->handle) {
      curl_easy_cleanup(m_curl->handle);
      m_curl->handle = nullptr;
    }
    HandleError(error);
    return false;
  }
  // The state must be connected first, because SetRemoteDir only contacts the server when
  // connected.
  SetState(fsConnected);
  if (!folder.isEmpty() && !SetRemoteDir(folder)) {
    // Working in another folder than the one asked for would list and fill the wrong one.
    const QString reason = m_lastError;
    m_remoteDir = folder;
    Disconnect();
    m_lastError = reason;
    return false;
  }
  if (OnConnected) OnConnected();
  return true;
}

// Always returns true. During destruction only the handle is released after the disconnecting
// state: the state is not set to no connection and OnDisconnected does not fire.
bool TSimpleFTP::Disconnect() {
  const bool was = State() != fsNoconnection;
  if (was) SetState(fsDisconnecting);
  if (m_curl->handle) {
    curl_easy_cleanup(m_curl->handle);
    m_curl->handle = nullptr;
  }
  if (m_destroying) return true;
  SetState(fsNoconnection);
  if (was && OnDisconnected) OnDisconnected();
  return true;
}

void TSimpleFTP::ReportFtpError(const QString& message) {
  m_lastError = message;
  if (!SilentExceptions) throw ESimpleFTPError(message);
}

// While disconnected it only remembers the folder for Connect. Connected, it first tries the
// folder with trailing separators removed, then as given: "in/" tries "in", then "in/", and "/"
// stays "/". On success the folder is kept as given; on failure the old folder comes back. It
// throws only without SilentExceptions and with a known file system type.
bool TSimpleFTP::SetRemoteDir(const QString& folder) {
  if (State() != fsConnected) {
    m_remoteDir = folder;
    return true;
  }
  QString trimmed = folder;
  while (trimmed.size() > 1 && (trimmed.endsWith(u'/') || trimmed.endsWith(u'\\'))) trimmed.chop(1);
  const QString old = m_remoteDir;
  QString detail;
  for (const QString& candidate : {trimmed, folder}) {
    m_remoteDir = candidate;
    PrepareHandle();
    curl_easy_setopt(m_curl->handle, CURLOPT_URL, FolderUrl().toUtf8().constData());
    curl_easy_setopt(m_curl->handle, CURLOPT_NOBODY, 1L);
    if (Perform("cwd")) {
      m_remoteDir = folder;
      if (OnDirectoryChange) OnDirectoryChange();
      return true;
    }
    detail = m_lastError;
  }
  m_remoteDir = old;
  const QString message = QStringLiteral("Kunne ikke skifte til mappen %1").arg(folder);
  m_lastError = message + QStringLiteral(": ") + detail;
  if (!SilentExceptions && m_fileSystemType != TFTPFileSystemType::ftUnknown)
    throw ESimpleFTPError(message);
  return false;
}

// The listing is capped at 64 MiB through the sink. Without MLSD, curl sends its default listing
// command for a folder URL.
bool TSimpleFTP::ListRaw(bool mlsd, QByteArray& listing) {
  PrepareHandle();
  TSink sink;
  sink.buffer = &listing;
  sink.limit = 64LL * 1024 * 1024;
  curl_easy_setopt(m_curl->handle, CURLOPT_URL, FolderUrl().toUtf8().constData());
  if (mlsd) curl_easy_setopt(m_curl->handle, CURLOPT_CUSTOMREQUEST, "MLSD");
  curl_easy_setopt(m_curl->handle, CURLOPT_WRITEFUNCTION, WriteSink);
  curl_easy_setopt(m_curl->handle, CURLOPT_WRITEDATA, &sink);
  return Perform("list");
}

// MLSD is tried only when exact times are wanted and no earlier call met a 5xx reply to it. A 5xx
// marks MLSD as refused for later calls, while other failures fall back to LIST just this once.
int TSimpleFTP::FindFiles(const QString& mask, std::vector<TFindData>* target, bool exactTimes) {
  if (State() != fsConnected) {
    ReportFtpError(QStringLiteral("Ikke forbundet!"));
    return -1;
  }
  QByteArray listing;
  bool mlsd = false;
  if (exactTimes && !m_mlsdRefused) {
    mlsd = ListRaw(true, listing);
    long response = 0;
    curl_easy_getinfo(m_curl->handle, CURLINFO_RESPONSE_CODE, &response);
    if (!mlsd && response >= 500 && response < 600) m_mlsdRefused = true;
  }
  if (!mlsd) {
    listing.clear();
    // A failed LIST returns -1 without throwing; the message names the folder, or "/" when none is
    // set.
    if (!ListRaw(false, listing)) {
      m_lastError =
          QStringLiteral("Kunne ikke læse mappen %1: %2")
              .arg(m_remoteDir.isEmpty() ? QStringLiteral("/") : m_remoteDir, m_lastError);
      return -1;
    }
  }
  std::vector<TFindData> entries = ParseListing(listing, mlsd, QDateTime::currentDateTimeUtc());
  // The mask is matched against the whole name, case-sensitively, with shell wildcards: "*.json"
  // keeps "a.json" but not "a.json.bak". An empty mask, or one holding '/', keeps every entry.
  if (!mask.isEmpty() && !mask.contains(u'/')) {
    const QRegularExpression pattern(QRegularExpression::wildcardToRegularExpression(
        mask, QRegularExpression::UnanchoredWildcardConversion));
    const QRegularExpression anchored(QRegularExpression::anchoredPattern(pattern.pattern()));
    std::erase_if(entries, [&](const TFindData& e) { return !anchored.match(e.name).hasMatch(); });
  }
  // MDTM follows only a LIST, when exact times were asked for. It skips folders, names that would
  // break the command, and entries WantExactTime declines; a failed MDTM leaves that entry at its
  // listed time. m_lastError is cleared because these per-entry failures do not fail the listing.
  if (!mlsd && exactTimes) {
    // The listing gives minutes; MDTM gives the second, file by file, where offered.
    for (TFindData& entry : entries) {
      if (entry.isDirectory || !SafeInCommand(entry.name)) continue;
      if (WantExactTime && !WantExactTime(entry)) continue;
      PrepareHandle();
      curl_easy_setopt(m_curl->handle, CURLOPT_URL, FileUrl(entry.name).toUtf8().constData());
      curl_easy_setopt(m_curl->handle, CURLOPT_NOBODY, 1L);
      curl_easy_setopt(m_curl->handle, CURLOPT_FILETIME, 1L);
      if (!Perform("mdtm")) continue;
      curl_off_t seconds = -1;
      curl_easy_getinfo(m_curl->handle, CURLINFO_FILETIME_T, &seconds);
      if (seconds < 0) break;  // the server has no MDTM: no use asking for the rest
      entry.lastWrite = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
      entry.exactTime = true;
    }
    m_lastError.clear();
  }
  // Entries go to target when one is given, otherwise one by one to OnFindItem. The count is taken
  // after the mask.
  for (const TFindData& entry : entries) {
    if (target)
      target->push_back(entry);
    else if (OnFindItem)
      OnFindItem(entry);
  }
  return static_cast<int>(entries.size());
}

// Checks come in order: connection, a readable local file, then the remote name.
bool TSimpleFTP::PutFile(const QString& localFile, const QString& remoteName) {
  if (State() != fsConnected) {
    ReportFtpError(QStringLiteral("Ikke forbundet!"));
    return false;
  }
  QFile file(localFile);
  if (!QFileInfo(localFile).isFile() || !file.open(QIODevice::ReadOnly)) {
    ReportFtpError(QStringLiteral("Fejl under overførsel af %1 til %2: Lokal fil ikke fundet")
                       .arg(localFile, remoteName));
    return false;
  }
  const QString failed =
      QStringLiteral("Fejl under overførsel af %1 til %2").arg(localFile, remoteName);
  if (!SafeInCommand(remoteName)) {
    ReportFtpError(failed + QStringLiteral(": ugyldigt navn"));
    return false;
  }
  // The upload goes to "." + name + ".part" ("a.json" becomes ".a.json.part") and is renamed by
  // RNFR and RNTO after the transfer, so the final name appears only for a completed upload.
  const QString temporary = u'.' + remoteName + QStringLiteral(".part");
  m_progress.bytesDone = 0;
  m_progress.bytesTotal = file.size();
  m_progress.fileName = QFileInfo(localFile).fileName();
  // Clamps done to the file size. The lambda lives on the stack and is only reached through
  // Perform.
  std::function<void(qint64, qint64)> progress = [this](qint64 done, qint64) {
    m_progress.bytesDone = std::min(done, m_progress.bytesTotal);
    if (OnTransferProgress) OnTransferProgress(m_progress);
  };
  PrepareHandle();
  CURL* h = m_curl->handle;
  curl_easy_setopt(h, CURLOPT_URL, FileUrl(temporary).toUtf8().constData());
  curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(h, CURLOPT_READFUNCTION, ReadSource);
  curl_easy_setopt(h, CURLOPT_READDATA, &file);
  curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(file.size()));
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, Progress);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, &progress);
  m_curl->postQuote =
      curl_slist_append(m_curl->postQuote, ("RNFR " + temporary).toUtf8().constData());
  m_curl->postQuote =
      curl_slist_append(m_curl->postQuote, ("RNTO " + remoteName).toUtf8().constData());
  curl_easy_setopt(h, CURLOPT_POSTQUOTE, m_curl->postQuote);
  if (Perform("put")) {
    m_progress.fileName.clear();
    return true;
  }
  // The reason is saved first because the Perform for DELE overwrites m_lastError; the outcome of
  // the DELE does not change what is reported.
  const QString reason = m_lastError;
  m_progress.fileName.clear();
  // What arrived under the temporary name is of no use to anybody.
  PrepareHandle();
  curl_easy_setopt(m_curl->handle, CURLOPT_URL, FolderUrl().toUtf8().constData());
  curl_easy_setopt(m_curl->handle, CURLOPT_NOBODY, 1L);
  m_curl->quote = curl_slist_append(m_curl->quote, ("DELE " + temporary).toUtf8().constData());
  curl_easy_setopt(m_curl->handle, CURLOPT_QUOTE, m_curl->quote);
  Perform("delete");
  ReportFtpError(failed + QStringLiteral(": ") + reason);
  return false;
}

bool TSimpleFTP::GetFile(const QString& remoteName, const QString& localFile, qint64 expectedSize,
                         qint64 maxSize) {
  if (State() != fsConnected) {
    ReportFtpError(QStringLiteral("Ikke forbundet!"));
    return false;
  }
  // An existing local file with FailIfExistsOnGet returns false without an error text or a throw.
  if (FailIfExistsOnGet && QFileInfo::exists(localFile)) return false;
  // Only the part after the last '/' is used, and the file is fetched from the current remote
  // folder.
  const QString name = remoteName.section(u'/', -1);
  // A negative expected size is looked up in a plain LIST of the current folder, with no mask and
  // no exact times; a name not found there fails the download.
  if (expectedSize < 0) {
    std::vector<TFindData> entries;
    if (FindFiles({}, &entries, false) >= 0)
      for (const TFindData& entry : entries)
        if (entry.name == name && !entry.isDirectory) expectedSize = entry.size;
    if (expectedSize < 0) {
      ReportFtpError(QStringLiteral("Fejl under hentning af %1 til %2: Fil på server ikke fundet")
                         .arg(remoteName, localFile));
      return false;
    }
  }
  const QString failed =
      QStringLiteral("Fejl under hentning af %1 fra %2").arg(remoteName, localFile);
  // A file whose listed size is already too big is refused before anything is fetched; the sink
  // enforces maxSize again during the transfer.
  if (expectedSize > maxSize) {
    ReportFtpError(failed + QStringLiteral(": filen er for stor"));
    return false;
  }
  // QSaveFile writes to a temporary file and replaces localFile only on commit, so a failed
  // download leaves any existing file as it was.
  QSaveFile out(localFile);
  if (!out.open(QIODevice::WriteOnly)) {
    ReportFtpError(failed + QStringLiteral(": ") + out.errorString());
    return false;
  }
  m_progress.bytesDone = 0;
  m_progress.bytesTotal = expectedSize;
  m_progress.fileName = name;
  std::function<void(qint64, qint64)> progress = [this](qint64 done, qint64) {
    m_progress.bytesDone = std::min(done, m_progress.bytesTotal);
    if (OnTransferProgress) OnTransferProgress(m_progress);
  };
  TSink sink;
  sink.file = &out;
  sink.limit = maxSize;
  PrepareHandle();
  CURL* h = m_curl->handle;
  curl_easy_setopt(h, CURLOPT_URL, FileUrl(name).toUtf8().constData());
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, WriteSink);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, Progress);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, &progress);
  const bool fetched = Perform("get");
  m_progress.fileName.clear();
  QString reason;
  // The first reason found wins: over the limit, a curl failure, a size mismatch ("modtog 1200 af
  // 1234 bytes"), or a failed commit. Any reason discards what was written.
  if (!fetched)
    reason = sink.overLimit ? QStringLiteral("filen er for stor") : m_lastError;
  else if (sink.written != expectedSize)
    reason = QStringLiteral("modtog %1 af %2 bytes").arg(sink.written).arg(expectedSize);
  if (reason.isEmpty() && !out.commit()) reason = out.errorString();
  if (!reason.isEmpty()) {
    out.cancelWriting();
    ReportFtpError(failed + QStringLiteral(": ") + reason);
    return false;
  }
  return true;
}

}  // namespace kavrilo::exchange
