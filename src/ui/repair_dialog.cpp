/*
 * Builds the repair dialog in code: a scrolled, word-wrapped explanation, two radio buttons for
 * the kind of repair, and Settings, Repair and Cancel buttons. Ask calls Prepare to fill in the
 * text and check the proposed kind, then runs the dialog modally and returns ChosenKind only when
 * Repair was pressed. Settings calls the handler given to SetSettingsHandler without closing the
 * dialog, and does nothing when no handler is set.
 */
#include "ui/repair_dialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kavrilo::ui {

TfrmRepair::TfrmRepair(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TfrmRepair"));
  setWindowTitle(QStringLiteral("Repair and create new profile"));
  setModal(true);
  auto* box = new QVBoxLayout(this);

  lblExplanation = new QLabel;
  lblExplanation->setWordWrap(true);
  lblExplanation->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lblExplanation->setMargin(6);
  auto* scroll = new QScrollArea;
  scroll->setWidget(lblExplanation);
  scroll->setWidgetResizable(true);
  // The scroll area keeps a long explanation readable and stops it from stretching the dialog past
  // its minimum size.
  scroll->setMinimumSize(520, 330);
  box->addWidget(scroll, 1);

  auto* group = new QGroupBox(QStringLiteral("Type of repair"));
  auto* groupBox = new QVBoxLayout(group);
  auto* note = new QLabel(
      QStringLiteral("If for some reason you don't aggree with Kavrilos choice of repair, you can "
                     "change it here (not recommended):"));
  note->setWordWrap(true);
  optEvenly = new QRadioButton(QStringLiteral("Add data evenly through out the profile"));
  optBeginning = new QRadioButton(QStringLiteral("Add all data in the beginning"));
  groupBox->addWidget(note);
  groupBox->addWidget(optEvenly);
  groupBox->addWidget(optBeginning);
  box->addWidget(group);

  auto* buttons = new QHBoxLayout;
  btnSettings = new QPushButton(QStringLiteral("S&ettings"));
  btnRepair = new QPushButton(QStringLiteral("&Repair"));
  btnCancel = new QPushButton(QStringLiteral("&Cancel"));
  btnRepair->setDefault(true);
  buttons->addWidget(btnSettings);
  buttons->addStretch();
  buttons->addWidget(btnRepair);
  buttons->addWidget(btnCancel);
  box->addLayout(buttons);

  connect(btnRepair, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnSettings, &QPushButton::clicked, this, [this] {
    if (m_settings) m_settings();
  });
}

void TfrmRepair::Prepare(conversions::TRepairKind proposed, const QString& explanation) {
  // The text stays that of the proposal when the user switches the kind.
  lblExplanation->setText(explanation);
  // When the proposal is neither Evenly nor AtStart, both buttons end up unchecked, and ChosenKind
  // then reads Evenly because it tests only optBeginning.
  optEvenly->setChecked(proposed == conversions::TRepairKind::Evenly);
  optBeginning->setChecked(proposed == conversions::TRepairKind::AtStart);
  // Focus goes to Repair, which is also the default button, so Enter confirms the proposal.
  btnRepair->setFocus();
}

conversions::TRepairKind TfrmRepair::ChosenKind() const {
  return optBeginning->isChecked() ? conversions::TRepairKind::AtStart
                                   : conversions::TRepairKind::Evenly;
}

std::optional<conversions::TRepairKind> TfrmRepair::Ask(conversions::TRepairKind proposed,
                                                        const QString& explanation) {
  Prepare(proposed, explanation);
  if (exec() != QDialog::Accepted) return std::nullopt;
  return ChosenKind();
}

}  // namespace kavrilo::ui
