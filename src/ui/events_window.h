// The list of actions of the shown profile, and the creation of a playback profile from it:
// one window in two modes. It shows the rows the conversions library builds, edits them
// through the single-action dialog, prints them, and writes the playback profile.
#pragma once

#include <QDialog>
#include <functional>
#include <optional>
#include <vector>

#include "conversions/action_rows.h"
#include "settings/settings_store.h"
#include "settings/user_settings.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPrinter;
class QPushButton;
class QTreeWidget;
class QWidget;

namespace kavrilo::ui {

class TfrmEditEvent;

enum class TEventsMode { List, Create };

// What one opening needs of the main window.
struct TEventsInput {
  QString path;   // the profile shown in the chart
  QString title;  // its chart title
  QString currentFolder;
  settings::TUserSettings settings;
};

class TfrmEvents : public QDialog {
  Q_OBJECT

 public:
  TfrmEvents(settings::TSettingsStore& store, TfrmEditEvent& editEvent, QWidget* parent = nullptr);

  // Seams for tests; each left empty shows the ordinary dialog.
  std::function<void(const profile::TUserMessage&)> message;
  std::function<QString(const QString& startFolder)> chooseFolder;
  std::function<bool(QPrinter& printer)> print;
  std::function<std::optional<conversions::TRowEditChoice>(const conversions::TRowEditForm&,
                                                           conversions::TRowEditMode)>
      askRow;
  // After a playback profile was written: the main window draws it and reads the list again.
  std::function<void(const QString& target, const QString& destFolder)> created;

  // Builds the window for the profile; false (after saying why) when it cannot be read.
  bool Prepare(TEventsMode mode, const TEventsInput& input);
  // Prepare, then shows the window modally.
  void Open(TEventsMode mode, const TEventsInput& input);

  const std::vector<conversions::TActionRow>& Rows() const { return m_rows; }
  TEventsMode Mode() const { return m_mode; }
  int SelectedRow() const;
  void SelectRow(int row);

  // Commands.
  void EditRow();
  void InsertRow();
  void DeleteRow();
  void PrintList();
  // CreatePlaybackProfile with the playback folder (creation mode) or beside the source.
  bool CreatePlaybackProfile();

  QLabel* lblTitle = nullptr;
  QTreeWidget* lwEvents = nullptr;
  QComboBox* cmbPreheat = nullptr;
  QLabel* lblPreheatUnit = nullptr;
  QLabel* lblAmbient = nullptr;
  QCheckBox* chkTimeOrTemp = nullptr;
  QLabel* lblModify = nullptr;
  QPushButton* btnEditEvent = nullptr;
  QPushButton* btnInsertEvent = nullptr;
  QPushButton* btnDeleteEvent = nullptr;
  QPushButton* btnPrint = nullptr;
  QPushButton* btnCreate = nullptr;
  QPushButton* btnClose = nullptr;
  QWidget* panSide = nullptr;
  QLabel* lblInfo = nullptr;
  QLabel* lblSampleRate = nullptr;
  QLabel* lblRateNote = nullptr;
  QLineEdit* txbPlaybackFolder = nullptr;
  QPushButton* btnFolder = nullptr;
  QMenu* popEvents = nullptr;

 private:
  void FillList();
  void ApplyTimeOrTemp();
  void UpdateRowCommands();
  void ShowMessage(const profile::TUserMessage& text);
  void ChangeRow(conversions::TRowEditMode mode);
  std::optional<int> ChosenPreheat() const;

  settings::TSettingsStore& m_store;
  TfrmEditEvent& m_editEvent;
  TEventsMode m_mode = TEventsMode::List;
  TEventsInput m_input;
  std::vector<conversions::TActionRow> m_rows;
  int m_sampleRate = 0;
  bool m_applying = false;
};

}  // namespace kavrilo::ui
