#include <QFile>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "cli/cli_commands.h"
#include "profile/json.h"

namespace kavrilo::cli {

int RunRewrite(const QStringList& args) {
  if (args.isEmpty() || args.size() > 2) {
    PrintError(QStringLiteral("usage: kavrilo-cli rewrite IN [OUT]"));
    return 2;
  }
  const std::string in = QFile::encodeName(args[0]).toStdString();
  std::ifstream stream(in, std::ios::binary);
  if (!stream) {
    PrintError(QStringLiteral("cannot read %1").arg(args[0]));
    return 1;
  }
  const std::string text((std::istreambuf_iterator<char>(stream)),
                         std::istreambuf_iterator<char>());
  const json::JsonParseResult parsed = json::ParseJsonDetailed(text);
  if (!parsed.value) {
    PrintError(
        QStringLiteral("%1 is not JSON text (near byte %2)").arg(args[0]).arg(parsed.offset));
    return 1;
  }
  if (args.size() == 2) {
    try {
      json::SaveJsonFile(parsed.value.get(), QFile::encodeName(args[1]).toStdString());
    } catch (const json::EJsonFileError& e) {
      PrintError(QString::fromStdString(e.what()));
      return 1;
    }
    return 0;
  }
  const std::string out = json::GenerateJsonText(parsed.value.get());
  std::fwrite(out.data(), 1, out.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace kavrilo::cli
