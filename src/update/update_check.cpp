/*
 * Runs blocking HTTP(S) transfers through libcurl for the update check. TRequest wraps one easy
 * handle with the settings shared by every request. ReadVersionPage keeps only the first
 * kVersionPageBytes of the page and parses them. DownloadInstaller first requires a page verified
 * over https with a checksum. It then streams the installer into a QSaveFile while hashing it, and
 * commits the file only when the transfer succeeded, was verified and the SHA-256 matches.
 * Cancelling works through the progress callback, which checks the shared atomic flag.
 */
#include "update/update_check.h"

#include <curl/curl.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QUrl>
#include <memory>
#include <mutex>

namespace kavrilo::update {

namespace {

constexpr char kUserAgent[] = "Modzilla/2.0";
constexpr long kConnectSeconds = 15;
// This limits the whole page transfer and is set only for the page. The installer is limited by
// the low-speed rule instead.
constexpr long kPageSeconds = 30;
// The installer may take a while on a slow line, but not stall for ever.
constexpr long kLowSpeedBytes = 64;
// The installer transfer is aborted once it stays under 64 bytes per second for 60 seconds.
constexpr long kLowSpeedSeconds = 60;

void GlobalInit() {
  static std::once_flag once;
  // call_once makes libcurl's global setup run exactly once, even when requests start on several
  // threads.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct TCurlDeleter {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct TListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// libcurl calls this during the transfer. A nonzero return aborts the transfer with
// CURLE_ABORTED_BY_CALLBACK, which Perform reports as "cancelled". Without a flag, a transfer is
// never cancelled.
int Progress(void* flag, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto* cancel = static_cast<const std::atomic<bool>*>(flag);
  return cancel != nullptr && cancel->load() ? 1 : 0;
}

// One HTTP(S) GET with the settings every request of the check shares: no proxy, no cached
// answer, no redirect (a redirect could lead from https to plain http), the certificate
// checked against the system's authorities plus the optional extra one.
class TRequest {
 public:
  TRequest(const QString& url, const TCheckOptions& options) : m_options(options) {
    GlobalInit();
    // curl_easy_init can return null. Prepare checks for that before using the handle.
    m_curl.reset(curl_easy_init());
    m_url = url.toUtf8();
    // The buffer starts empty so that Perform can tell whether libcurl wrote a message into it.
    m_errorText[0] = '\0';
  }

  // False with the reason in Error() when the request could not be prepared.
  bool Prepare(curl_write_callback write, void* target) {
    if (!m_curl) return Fail(QStringLiteral("cannot start a network transfer"));
    const QUrl url(QString::fromUtf8(m_url));
    const QString scheme = url.scheme().toLower();
    // Invalid addresses and other schemes are refused here with a readable reason.
    // CURLOPT_PROTOCOLS_STR below also restricts the schemes libcurl itself will use.
    if (!url.isValid() || (scheme != u"http" && scheme != u"https"))
      return Fail(QStringLiteral("not an http or https address: %1").arg(QString::fromUtf8(m_url)));
    if (!m_options.caFile.isEmpty()) {
      QFile ca(m_options.caFile);
      if (!ca.open(QIODevice::ReadOnly))
        return Fail(QStringLiteral("cannot read the certificate file %1").arg(m_options.caFile));
      // The certificate bytes are kept in a member because CURL_BLOB_NOCOPY makes libcurl point at
      // them instead of copying them. They must live as long as the request.
      m_caBlob = ca.readAll();
    }
    CURL* c = m_curl.get();
    curl_easy_setopt(c, CURLOPT_URL, m_url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_USERAGENT, kUserAgent);
    // An empty proxy string makes libcurl use no proxy, even one named in the environment.
    curl_easy_setopt(c, CURLOPT_PROXY, "");
    // NOSIGNAL keeps libcurl from using signals for its timeouts, which matters because these
    // calls run on a worker thread.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(c, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, kConnectSeconds);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, m_errorText);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    // A value of 2 requires the certificate to name the host being contacted.
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!m_caBlob.isEmpty()) {
      curl_blob blob{m_caBlob.data(), static_cast<size_t>(m_caBlob.size()), CURL_BLOB_NOCOPY};
      curl_easy_setopt(c, CURLOPT_CAINFO_BLOB, &blob);
    }
    // libcurl does not copy the header list, so m_headers keeps it alive until the request is
    // destroyed.
    m_headers.reset(curl_slist_append(nullptr, "Cache-Control: no-cache"));
    curl_slist_append(m_headers.get(), "Pragma: no-cache");
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, m_headers.get());
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, write);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, target);
    // The transfer-info callback is only called when progress reporting is switched on.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(m_options.cancel));
    return true;
  }

  CURL* Handle() const { return m_curl.get(); }

  // Runs the transfer. A write stopped on purpose (stopped) counts as success.
  bool Perform(const bool& stopped) {
    const CURLcode code = curl_easy_perform(m_curl.get());
    if (code != CURLE_OK && !(code == CURLE_WRITE_ERROR && stopped)) {
      if (code == CURLE_ABORTED_BY_CALLBACK) return Fail(QStringLiteral("cancelled"));
      const QString detail = m_errorText[0] != '\0' ? QString::fromUtf8(m_errorText)
                                                    : QString::fromUtf8(curl_easy_strerror(code));
      return Fail(detail);
    }
    long status = 0;
    curl_easy_getinfo(m_curl.get(), CURLINFO_RESPONSE_CODE, &status);
    // Redirects are not followed, so a 3xx answer fails here too. A 404 gives "the server answered
    // HTTP 404".
    if (status < 200 || status > 299)
      return Fail(QStringLiteral("the server answered HTTP %1").arg(status));
    return true;
  }

  // The transfer went over https and the certificate was verified.
  bool Verified() const {
    const char* scheme = nullptr;
    curl_easy_getinfo(m_curl.get(), CURLINFO_SCHEME, &scheme);
    long verify = -1;
    curl_easy_getinfo(m_curl.get(), CURLINFO_SSL_VERIFYRESULT, &verify);
    // A plain http transfer never counts as verified. For https, a verify result of 0 means the
    // certificate check passed.
    return scheme != nullptr && QByteArray(scheme).toLower() == "https" && verify == 0;
  }

  const QString& Error() const { return m_error; }

 private:
  bool Fail(const QString& why) {
    m_error = why;
    return false;
  }

  TCheckOptions m_options;
  std::unique_ptr<CURL, TCurlDeleter> m_curl;
  std::unique_ptr<curl_slist, TListDeleter> m_headers;
  QByteArray m_url;
  QByteArray m_caBlob;
  QString m_error;
  // CURL_ERROR_SIZE is the size libcurl requires for CURLOPT_ERRORBUFFER.
  char m_errorText[CURL_ERROR_SIZE];
};

struct TPageBuffer {
  QByteArray bytes;
  bool full = false;
};

// Each chunk is appended up to the remaining room. Once the buffer reaches kVersionPageBytes,
// returning 0 makes libcurl end the transfer with a write error, which Perform accepts because
// full is set. A page of exactly kVersionPageBytes also ends this way, with all of its bytes kept.
size_t WritePage(char* data, size_t size, size_t count, void* target) {
  auto* buffer = static_cast<TPageBuffer*>(target);
  const size_t n = size * count;
  const qsizetype room = kVersionPageBytes - buffer->bytes.size();
  buffer->bytes.append(data, std::min<qsizetype>(room, static_cast<qsizetype>(n)));
  if (buffer->bytes.size() >= kVersionPageBytes) {
    // The rest of the page is never looked at; stop reading it.
    buffer->full = true;
    return 0;
  }
  return n;
}

struct TInstallerFile {
  QSaveFile* file = nullptr;
  QCryptographicHash* hash = nullptr;
  qint64 bytes = 0;
  bool tooLarge = false;
  bool writeFailed = false;
};

size_t WriteInstaller(char* data, size_t size, size_t count, void* target) {
  auto* out = static_cast<TInstallerFile*>(target);
  const qint64 n = static_cast<qint64>(size * count);
  // Bytes are counted before hashing or writing. A chunk that would cross kMaxInstallerBytes is
  // therefore refused as a whole, and nothing beyond the limit reaches the file.
  out->bytes += n;
  if (out->bytes > kMaxInstallerBytes) {
    out->tooLarge = true;
    return 0;
  }
  out->hash->addData(QByteArrayView(data, n));
  if (out->file->write(data, n) != n) {
    out->writeFailed = true;
    return 0;
  }
  return static_cast<size_t>(n);
}

}  // namespace

TVersionCheck ReadVersionPage(const QString& url, const TCheckOptions& options) {
  TVersionCheck result;
  // pageUrl is filled even on failure. read becomes true only after a successful transfer, and
  // verified is recorded separately, so DownloadInstaller decides whether an unverified page is
  // enough.
  result.pageUrl = url;
  TPageBuffer buffer;
  TRequest request(url, options);
  if (!request.Prepare(WritePage, &buffer)) {
    result.error = request.Error();
    return result;
  }
  curl_easy_setopt(request.Handle(), CURLOPT_TIMEOUT, kPageSeconds);
  if (!request.Perform(buffer.full)) {
    result.error = request.Error();
    return result;
  }
  result.read = true;
  result.verified = request.Verified();
  result.page = ParseVersionPage(buffer.bytes);
  return result;
}

QString InstallerUrl(const QString& pageUrl) {
  // Resolving the installer name against the page address replaces the page's last path segment.
  // The installer therefore has to sit in the same folder as the page, and a page address ending
  // in "/" keeps its whole path.
  return QUrl(pageUrl).resolved(QUrl(QString::fromLatin1(kInstallerName))).toString();
}

TInstallerDownload DownloadInstaller(const TVersionCheck& check, const QString& folder,
                                     const TCheckOptions& options) {
  TInstallerDownload result;
  const QString target = QDir(folder).filePath(QString::fromLatin1(kInstallerName));
  // An installer left from an earlier check must not be taken for this one.
  if (QFile::exists(target) && !QFile::remove(target)) {
    result.reason = QStringLiteral("cannot remove the old installer %1").arg(target);
    return result;
  }
  // The outcome is Rejected for refusals by the rules below and Failed for file and network
  // problems.
  result.outcome = TInstallerDownload::Outcome::Rejected;
  // A checksum read over plain http could have been replaced along with the installer.
  if (!check.read || !check.verified) {
    result.reason = QStringLiteral("page not over https");
    return result;
  }
  if (check.page.sha256.isEmpty()) {
    result.reason = QStringLiteral("no checksum on the page");
    return result;
  }
  result.outcome = TInstallerDownload::Outcome::Failed;
  if (!QDir().mkpath(folder)) {
    result.reason = QStringLiteral("cannot create the folder %1").arg(folder);
    return result;
  }

  // QSaveFile writes to a temporary file and replaces target only on commit(). cancelWriting()
  // discards that temporary file.
  QSaveFile file(target);
  if (!file.open(QIODevice::WriteOnly)) {
    result.reason = QStringLiteral("cannot write %1: %2").arg(target, file.errorString());
    return result;
  }
  QCryptographicHash hash(QCryptographicHash::Sha256);
  TInstallerFile out{&file, &hash};
  TRequest request(InstallerUrl(check.pageUrl), options);
  if (!request.Prepare(WriteInstaller, &out)) {
    file.cancelWriting();
    result.reason = request.Error();
    return result;
  }
  curl_easy_setopt(request.Handle(), CURLOPT_LOW_SPEED_LIMIT, kLowSpeedBytes);
  curl_easy_setopt(request.Handle(), CURLOPT_LOW_SPEED_TIME, kLowSpeedSeconds);
  // Here any write abort is a failure. Which of tooLarge, writeFailed or the request error applies
  // is chosen below.
  const bool stopped = false;
  const bool fetched = request.Perform(stopped);
  // The scheme and certificate are checked again for the installer itself, not just for the page.
  if (!fetched || !request.Verified()) {
    file.cancelWriting();
    if (out.tooLarge)
      result.reason =
          QStringLiteral("the installer is larger than %1 bytes").arg(kMaxInstallerBytes);
    else if (out.writeFailed)
      result.reason = QStringLiteral("cannot write %1: %2").arg(target, file.errorString());
    else
      result.reason = fetched ? QStringLiteral("installer not over https") : request.Error();
    return result;
  }
  // toHex gives lowercase digits, and the comparison is exact text.
  if (QString::fromLatin1(hash.result().toHex()) != check.page.sha256) {
    file.cancelWriting();
    result.outcome = TInstallerDownload::Outcome::Rejected;
    result.reason = QStringLiteral("checksum mismatch");
    return result;
  }
  // commit() can still fail when the temporary file cannot be moved into place. That case stays
  // Failed.
  if (!file.commit()) {
    result.reason = QStringLiteral("cannot write %1: %2").arg(target, file.errorString());
    return result;
  }
  result.outcome = TInstallerDownload::Outcome::Verified;
  result.path = target;
  return result;
}

}  // namespace kavrilo::update
