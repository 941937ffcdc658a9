// The main window's import of roast recordings from the recorder's folder. The browser
// library decides and copies; this asks for the folder, shows progress and the one message,
// and lists the folder the recordings went to.
#include <QAction>
#include <QDir>
#include <QFileInfo>

#include "browser/main_window_state.h"
#include "browser/profile_import.h"
#include "settings/settings_values.h"
#include "ui/main_window.h"
#include "ui/widgets/folder_picker.h"

namespace kavrilo::ui {

void TfrmKavrilo::WireImportCommands() {
  connect(mnuImport, &QAction::triggered, this, &TfrmKavrilo::ImportClick);
  connect(mnuImportTools, &QAction::triggered, this, &TfrmKavrilo::ImportClick);
}

QString TfrmKavrilo::ImportTargetFolder() {
  // The bundled samples are the program's own (and read-only once installed): a first
  // import goes to the folder a new owner's roasts belong in, which is then listed.
  const QString samples = browser::BundledSamplesFolder();
  const bool showingSamples =
      !samples.isEmpty() && QDir(samples).canonicalPath() == QDir(m_folder).canonicalPath();
  if (!showingSamples && !m_folder.isEmpty() && QFileInfo(m_folder).isDir()) return m_folder;
  const QString folder = settings::DefaultStartFolder();
  if (!QDir().mkpath(folder)) {
    Message({QStringLiteral("The folder \"%1\" could not be made.").arg(folder),
             QStringLiteral("Import recordings"), profile::TUserMessage::Icon::Error});
    return {};
  }
  return folder;
}

void TfrmKavrilo::ImportClick() {
  const QString caption = QStringLiteral("Import recordings from");
  const QString start = m_store.ReadString(settings::value::ImportFolder, QString());
  const QString source = m_dialogs.chooseFolder ? m_dialogs.chooseFolder(caption, start)
                                                : ChooseFolder(this, caption, start);
  if (source.isEmpty()) return;
  m_store.WriteString(settings::value::ImportFolder, source);
  const QString target = ImportTargetFolder();
  if (target.isEmpty()) return;
  browser::TImportReport report;
  RunWithProgress(QStringLiteral("Importing recordings..."), browser::TReplacePolicy::Never,
                  [&](const browser::TFileOperationHooks& hooks) {
                    report = browser::ImportRecordings(source, target, hooks);
                  });
  if (report.Count(browser::TImportOutcome::Imported) > 0) {
    ProfilesChanged = true;
    if (QDir(target).canonicalPath() != QDir(m_folder).canonicalPath())
      SetFolder(target);
    else
      FillList();
  }
  Message(report.Message());
}

}  // namespace kavrilo::ui
