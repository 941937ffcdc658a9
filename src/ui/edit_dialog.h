// The edit dialog: the descriptive fields, rating, comment and event times of one profile, or
// the roast master, brewing method and rating of many at once. Created once and reused; it
// holds controls and their input rules, while what is shown and written comes from the edit
// library.
#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>

#include "edit/edit_fields.h"
#include "settings/settings_store.h"

class QLabel;
class QLineEdit;
class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QTimeEdit;

namespace kavrilo::ui {

class THistoryComboBox;
class TLabelledTrackBar;

class TfrmEdit : public QDialog {
  Q_OBJECT

 public:
  TfrmEdit(settings::TSettingsStore& store, QWidget* parent = nullptr);

  // What the main window shows of the current profile besides its fields.
  struct TSingleView {
    QString title;             // the chart's title
    QStringList summaryLines;  // the chart's summary lines
    bool noticeVisible = false;
    QString noticeText;  // the data-gap notice
  };

  // Fills the dialog for one profile, or for count profiles at once. Fields the mode does not
  // fill keep what they showed last time.
  void PrepareSingle(const edit::TEditFields& fields, const TSingleView& view,
                     const edit::TEditOptions& options);
  void PrepareMulti(int count, const edit::TEditOptions& options);

  // What the controls hold now.
  edit::TEditFields Fields() const;
  edit::TMultiEdit MultiEdit() const;
  // Puts the roast master's name first in the history and stores the history.
  void RememberRoastMaster();
  // Run by a click on the data-gap notice.
  void SetRepairHandler(std::function<void()> handler) { m_repair = std::move(handler); }

  QLabel* lblRoast = nullptr;
  QLabel* lblInfo = nullptr;
  QLabel* lblDataFejlE = nullptr;
  QLabel* imgRoaster = nullptr;
  QLineEdit* txtName = nullptr;
  QLineEdit* txtRoastNo = nullptr;
  QLineEdit* txtWeightGreen = nullptr;
  QLineEdit* txtWeightRoasted = nullptr;
  QLineEdit* txtAgtron = nullptr;
  QLineEdit* txtHumidity = nullptr;
  QLineEdit* txtTemp = nullptr;
  QLabel* lblWeightGreenUnit = nullptr;
  QLabel* lblWeightRoastedUnit = nullptr;
  QLabel* lblTempUnit = nullptr;
  TLabelledTrackBar* etbRating = nullptr;
  QComboBox* cmbBrewingMethod = nullptr;
  THistoryComboBox* hcbRoastMaster = nullptr;
  QPlainTextEdit* memComment = nullptr;
  QTimeEdit* dtpStartTime = nullptr;
  QTimeEdit* dtpRoastTime = nullptr;
  QTimeEdit* dtpYellowing = nullptr;
  QTimeEdit* dtpFCstart = nullptr;
  QTimeEdit* dtpFCend = nullptr;
  QTimeEdit* dtpSCstart = nullptr;
  QTimeEdit* dtpSCend = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Open(bool single, const edit::TEditOptions& options);
  void SetNoticeColor(bool hover);
  std::array<QTimeEdit*, edit::kEditEventCount> EventPickers() const;

  settings::TSettingsStore& m_store;
  QLocale m_locale;
  std::function<void()> m_repair;
};

}  // namespace kavrilo::ui
