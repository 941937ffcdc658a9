// The repair dialog: explains why the shown profile lacks samples and which repair the
// program proposes, lets the user pick the other one, and leads to the missing-data setting.
// It only asks; the main window runs the repair.
#pragma once

#include <QDialog>
#include <functional>
#include <optional>

#include "conversions/repair.h"

class QLabel;
class QPushButton;
class QRadioButton;

namespace kavrilo::ui {

class TfrmRepair : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmRepair(QWidget* parent = nullptr);

  // Opens the settings dialog at the missing-data threshold ("S&ettings").
  void SetSettingsHandler(std::function<void()> handler) { m_settings = std::move(handler); }

  // Shows the dialog with the proposed kind chosen and its explanation; the kind the user
  // confirmed, or none when cancelled.
  std::optional<conversions::TRepairKind> Ask(conversions::TRepairKind proposed,
                                              const QString& explanation);
  // Sets the controls as Ask does, without showing the dialog (for Ask and for tests).
  void Prepare(conversions::TRepairKind proposed, const QString& explanation);
  conversions::TRepairKind ChosenKind() const;

  QLabel* lblExplanation = nullptr;
  QRadioButton* optEvenly = nullptr;
  QRadioButton* optBeginning = nullptr;
  QPushButton* btnRepair = nullptr;
  QPushButton* btnCancel = nullptr;
  QPushButton* btnSettings = nullptr;

 private:
  std::function<void()> m_settings;
};

}  // namespace kavrilo::ui
