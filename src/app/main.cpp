// Kavrilo: starts once per user, creates its windows, shows the main window and runs until it
// closes.
#include <QApplication>
#include <QDir>
#include <QIcon>
#include <cstdio>
#include <cstring>

#include "app/application_identity.h"
#include "app/single_instance.h"
#include "settings/settings_store.h"
#include "ui/edit_dialog.h"
#include "ui/edit_event_dialog.h"
#include "ui/events_window.h"
#include "ui/main_window.h"
#include "ui/reduce_files_dialog.h"
#include "ui/repair_dialog.h"
#include "ui/settings_dialog.h"

int main(int argc, char** argv) {
  // Answered before the window system is reached, so they work without a display.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("kavrilo %s\n", kavrilo::app::kVersion);
      return 0;
    }
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::printf(
          "Usage: kavrilo [--version] [--help]\n\nKavrilo shows, compares, edits and analyses "
          "the roast recordings of a home coffee roaster.\nThe headless commands are in "
          "kavrilo-cli (kavrilo-cli --help).\n");
      return 0;
    }
  }
  QApplication app(argc, argv);
  kavrilo::app::SetApplicationIdentity();
  // The desktop matches the windows to the installed menu entry and icon by this id.
  QGuiApplication::setDesktopFileName(QStringLiteral(KAVRILO_APP_ID));
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(KAVRILO_APP_ID)));

  kavrilo::app::TSingleInstance instance;
  if (instance.AskRunningInstance()) return 0;

  kavrilo::settings::TSettingsStore store(kavrilo::settings::TSettingsStore::UserStorePath());
  // The windows in their order: the main window first, the dialogs it opens after it.
  kavrilo::ui::TfrmKavrilo main(store);
  kavrilo::ui::TfrmEdit editDialog(store, &main);
  kavrilo::ui::TfrmRepair repairDialog(&main);
  // The single-action dialog comes before the list of actions that uses it.
  kavrilo::ui::TfrmEditEvent editEventDialog(&main);
  kavrilo::ui::TfrmEvents eventsWindow(store, editEventDialog, &main);
  kavrilo::ui::TfrmReduceFiles reduceDialog(&main);
  kavrilo::ui::TfrmIndstil settingsDialog(store, &main);
  main.SetEditDialog(&editDialog);
  main.SetSettingsDialog(&settingsDialog);
  main.SetConversionWindows(&repairDialog, &reduceDialog, &eventsWindow);

  instance.Listen([&main] {
    if (main.isMinimized()) main.showNormal();
    main.raise();
    main.activateWindow();
  });

  main.FirstShow();
  main.show();
  return QApplication::exec();
}
