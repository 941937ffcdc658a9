// The commands of kavrilo-cli. Each takes its arguments (without the command name) and
// returns the process exit status.
#pragma once

#include <QStringList>

namespace kavrilo::cli {

struct TCommand {
  const char* name;
  const char* usage;
  const char* summary;
  int (*run)(const QStringList& args);
  bool gui = false;  // draws: needs fonts, so a GUI application (offscreen)
};

int RunRewrite(const QStringList& args);
int RunInfo(const QStringList& args);
int RunList(const QStringList& args);
int RunChart(const QStringList& args);
int RunEdit(const QStringList& args);

// Writes "kavrilo-cli: " and the message to standard error.
void PrintError(const QString& message);

}  // namespace kavrilo::cli
