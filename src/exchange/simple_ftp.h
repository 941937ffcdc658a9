// A small FTP client in two layers over libcurl: TWinInetControl holds the session (options,
// connection state, state and error events, the Danish messages) and TSimpleFTP adds the FTP
// connection with folder change, listing, upload and download. Calls block; run them off the
// window's thread. Widget-free; the password is never part of any text it gives.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

#include "exchange/ftp_listing.h"

namespace kavrilo::exchange {

enum TWinInetState {
  fsDisconnecting,
  fsNoconnection,
  fsConnecting,
  fsConnected,
  fsResolvingName,
  fsNameResolved
};

enum class TResolveNames { rnLocal, rnPreConfig, rnProxy };
enum class TFTPTransferType { ttBinary, ttAscii, ttUnknown };
enum class TFTPFileSystemType { ftUnix, ftUnknown };

// The error codes the messages are keyed by.
namespace wininet {
inline constexpr int kTimeout = 12002;
inline constexpr int kInternalError = 12004;
inline constexpr int kNameNotResolved = 12007;
inline constexpr int kIncorrectUserName = 12013;
inline constexpr int kIncorrectPassword = 12014;
inline constexpr int kLoginFailure = 12015;
inline constexpr int kCannotConnect = 12029;
inline constexpr int kExtendedError = 12003;
}  // namespace wininet

// "Forbundet til %s" and the other state texts, with host for %s.
QString StateText(TWinInetState state, const QString& host);
// The message of an error code (user for the wrong user name).
QString ErrorMessage(int code, const QString& host, const QString& user);

class EWinInetError : public std::runtime_error {
 public:
  explicit EWinInetError(const QString& message);
  QString Message() const { return QString::fromUtf8(what()); }
};
class ESimpleFTPError : public std::runtime_error {
 public:
  explicit ESimpleFTPError(const QString& message);
  QString Message() const { return QString::fromUtf8(what()); }
};

struct TFTPProgressInfo {
  qint64 bytesDone = 0;
  qint64 bytesTotal = 0;
  int filesDone = 0;
  int filesTotal = 0;
  QString fileName;
};

class TWinInetControl {
 public:
  TWinInetControl();
  virtual ~TWinInetControl();
  TWinInetControl(const TWinInetControl&) = delete;
  TWinInetControl& operator=(const TWinInetControl&) = delete;

  QString HostName;
  QString UserName;
  QString Password;
  int Port = 0;
  QString ProxyName;
  QStringList ProxyBypassList;
  TResolveNames ResolveNames = TResolveNames::rnLocal;
  int ConnectTimeout = 300000;  // milliseconds; 0 means 300000
  int ConnectRetries = 3;
  bool EnableCache = false;
  bool SilentExceptions = true;

  std::function<void()> OnConnected;
  std::function<void()> OnDisconnected;
  std::function<void(TWinInetState)> OnStateChange;
  std::function<void(int code)> OnError;

  TWinInetState State() const { return m_state; }
  // The server's last response line, or "Ingen fejlbeskrivelse tilgængelig".
  QString LastResponse() const;
  // Why the last operation failed, in the user's words; empty after a success.
  QString LastError() const { return m_lastError; }

  virtual bool Connect() = 0;
  virtual bool Disconnect() = 0;

 protected:
  void SetState(TWinInetState state);
  // State fsNoconnection, OnError, and unless silent the code's message as EWinInetError.
  void HandleError(int code);
  // A text that may come from the server or libcurl, with the password taken out.
  QString Scrubbed(const QString& text) const;

  QString m_lastResponse;
  QString m_lastError;
  bool m_destroying = false;

 private:
  TWinInetState m_state = fsNoconnection;
};

class TSimpleFTP : public TWinInetControl {
 public:
  TSimpleFTP();
  ~TSimpleFTP() override;

  TFTPTransferType TransferType = TFTPTransferType::ttBinary;
  QString LocalDir;
  bool FailIfExistsOnGet = false;
  bool Passive = false;
  // TLS on the control and data connections: not at all, when the server offers it, always.
  enum class TTlsUse { None, Try, Required } Tls = TTlsUse::None;
  // An extra certificate authority for a server with its own certificate.
  QString CaFile;

  std::function<void()> OnDirectoryChange;
  std::function<void(const TFindData&)> OnFindItem;
  std::function<void(QString& userName, QString& password)> OnLogin;
  std::function<void(const TFTPProgressInfo&)> OnTransferProgress;
  // Without MLSD every entry's exact time costs a round trip to the server; entries this
  // rejects keep the listing's time. Empty: every file is asked for.
  std::function<bool(const TFindData&)> WantExactTime;

  TFTPFileSystemType FileSystemType() const { return m_fileSystemType; }
  // Refused while connected ("Filsystemet kan ikke ændres, mens forbindelsen er etableret").
  void SetFileSystemType(TFTPFileSystemType type);

  bool Connect() override;
  bool Disconnect() override;

  // Changes the folder at once when connected (false when the server refuses it), else
  // keeps it for the next connect.
  bool SetRemoteDir(const QString& folder);
  QString RemoteDir() const { return m_remoteDir; }

  // Lists the remote folder: exact times from MLSD when the server offers it, else the
  // Unix-style listing with each file's MDTM time where the server gives one (exactTimes),
  // else the listing's minutes. Raises OnFindItem per entry (unless a target is given) and
  // stores the entries in target. -1 when the listing failed (LastError says why), else the
  // number of entries. A mask without "/" keeps only names matching it (wildcards * and ?).
  int FindFiles(const QString& mask = {}, std::vector<TFindData>* target = nullptr,
                bool exactTimes = true);

  // Sends localFile under remoteName in the remote folder: to a temporary name first, renamed
  // when complete, so nobody sees a partial file. Replaces a server file of that name.
  bool PutFile(const QString& localFile, const QString& remoteName);
  // Fetches remoteName into localFile through a temporary file in its folder, renamed when
  // complete: a broken transfer leaves no partial file and the old file as it was. The size
  // is learned from the listing (expectedSize < 0) or taken as given; a transfer of another
  // size fails. At most maxSize bytes are taken.
  bool GetFile(const QString& remoteName, const QString& localFile, qint64 expectedSize = -1,
               qint64 maxSize = 64 * 1024 * 1024);

  // Files done and total shown with the progress.
  void SetFileCounters(int done, int total);

 private:
  struct TCurl;
  QString FolderUrl() const;
  QString FileUrl(const QString& name) const;
  bool Perform(const char* action, int* curlCode = nullptr);
  void PrepareHandle();
  bool ListRaw(bool mlsd, QByteArray& listing);
  void ReportFtpError(const QString& message);

  std::unique_ptr<TCurl> m_curl;
  QString m_remoteDir;
  TFTPFileSystemType m_fileSystemType = TFTPFileSystemType::ftUnix;
  TFTPProgressInfo m_progress;
  bool m_mlsdRefused = false;
};

}  // namespace kavrilo::exchange
