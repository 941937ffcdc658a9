#include "exchange/exchange_run.h"

#include <QDir>
#include <QFileInfo>

#include "settings/settings_store.h"
#include "settings/settings_values.h"

namespace kavrilo::exchange {

namespace value = settings::value;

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

std::optional<TFtpTls> ParseTls(const QString& text) {
  const QString t = text.trimmed().toLower();
  if (t.isEmpty() || t == u"none") return TFtpTls::None;
  if (t == u"try") return TFtpTls::Try;
  if (t == u"required") return TFtpTls::Required;
  return std::nullopt;
}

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

TUploadCollection CollectUploads(const QString& uploadFolder, const QString& /*dataFolder*/) {
  TUploadCollection found;
  const QDir folder(uploadFolder);
  found.localFiles = static_cast<int>(
      folder.entryList({QStringLiteral("*.json")}, QDir::Files | QDir::Hidden).size());
  return found;
}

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

TExchangeResult RunExchange(const TExchangeServer& /*server*/, const TExchangeRequest& request,
                            settings::TSettingsStore& /*store*/, const TExchangeHooks& hooks) {
  TExchangeResult result;
  result.downloadFolder = request.downloadFolder;
  result.failure = QStringLiteral("The exchange is not available yet");
  result.statusText = result.failure;
  if (hooks.status) hooks.status(result.statusText);
  return result;
}

}  // namespace kavrilo::exchange
