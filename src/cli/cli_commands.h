// The commands of kavrilo-cli. Each takes its arguments (without the command name) and
// returns the process exit status.
#pragma once

#include <QStringList>
#include <memory>
#include <string_view>

#include "profile/profile.h"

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
int RunResample(const QStringList& args);
int RunRepair(const QStringList& args);
int RunActions(const QStringList& args);
int RunPlayback(const QStringList& args);
int RunEdit(const QStringList& args);
int RunAnalyse(const QStringList& args);
int RunCheckUpdate(const QStringList& args);
int RunExchange(const QStringList& args);
int RunRor(const QStringList& args);
int RunImport(const QStringList& args);

// True, after writing usage and what the command does to standard output, when args ask
// for help (--help or -h anywhere): the command then exits 0 without doing anything.
bool HelpAsked(const QStringList& args, const char* command, const QString& usage);

// Writes "kavrilo-cli: " and the message to standard error.
void PrintError(const QString& message);

// The profile in the file, or none after saying on standard error why it could not be read.
std::unique_ptr<profile::TqsJSONobject> LoadProfileOrSay(const QString& file);

// False, after saying so on standard error, when a folder named on the command line is not
// there: "FOLDER: no such folder" for the folder a command reads, "the folder "DIR" does not
// exist" for an --out-dir. An empty --out-dir (none given) is fine.
bool FolderToReadExists(const QString& folder);
bool OutDirExists(const QString& outDir);

// Writes text (UTF-8) to standard output and flushes it. A failed write (a full disk, a
// closed pipe, /dev/full) is reported and gives false, so the command cannot exit 0 after
// losing its output.
bool WriteOutput(const QString& text);
bool WriteOutput(std::string_view bytes);

}  // namespace kavrilo::cli
