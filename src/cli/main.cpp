// kavrilo-cli: the program's headless commands, for scripts, tests and a look at a profile
// without the window.
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>
#include <iterator>

#include "cli/cli_commands.h"

namespace kavrilo::cli {

void PrintError(const QString& message) {
  QTextStream err(stderr);
  err << "kavrilo-cli: " << message << Qt::endl;
}

namespace {

const TCommand kCommands[] = {
    {"rewrite", "rewrite IN [OUT]",
     "read any JSON text and write it back compactly, to OUT or standard output", RunRewrite},
    {"info", "info [--json] FILE", "show a profile's fields and derived figures", RunInfo},
};

void PrintHelp(FILE* to) {
  QTextStream out(to);
  out << "Usage: kavrilo-cli COMMAND [OPTIONS] ARGS\n\nCommands:\n";
  for (const TCommand& c : kCommands)
    out << "  " << QString::fromLatin1(c.usage).leftJustified(34) << c.summary << "\n";
  out << "\n  --help                            show this text\n";
}

}  // namespace
}  // namespace kavrilo::cli

int main(int argc, char** argv) {
  using namespace kavrilo::cli;
  QCoreApplication app(argc, argv);
  QStringList args = QCoreApplication::arguments().mid(1);
  if (args.isEmpty()) {
    PrintHelp(stderr);
    return 2;
  }
  const QString command = args.takeFirst();
  if (command == QLatin1String("--help") || command == QLatin1String("-h") ||
      command == QLatin1String("help")) {
    PrintHelp(stdout);
    return 0;
  }
  for (const TCommand& c : kCommands)
    if (command == QLatin1String(c.name)) return c.run(args);
  PrintError(QStringLiteral("unknown command \"%1\"; see kavrilo-cli --help").arg(command));
  return 2;
}
