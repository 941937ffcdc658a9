/*
 * Builds the modal settings dialog and moves the user settings between its controls and the
 * settings store. The constructor lays out the groups and adds the exchange server group built
 * elsewhere in the class. It ends by filling every control from the store through ReadSettings.
 * Settings() turns the controls back into a TUserSettings. done() decides the outcome: on OK it
 * compares the edited settings with the stored ones, passes the comparison to the apply handler
 * when a redraw is needed, then writes. On any other result it reloads the stored values, so the
 * next showing starts from them.
 */
#include "ui/settings_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "profile/ror_smoothing.h"
#include "ui/widgets/labelled_track_bar.h"

#ifndef KAVRILO_VERSION
#define KAVRILO_VERSION "0.0.0"
#endif

namespace kavrilo::ui {

QString SettingsCaption() {
  // The version record has four parts; the build number is 0 in a build from source.
  QStringList parts = QStringLiteral(KAVRILO_VERSION).split(u'.');
  while (parts.size() < 4) parts << QStringLiteral("0");
  return QStringLiteral("Settings      | Ver. ") + parts.mid(0, 4).join(u'.');
}

TfrmIndstil::TfrmIndstil(settings::TSettingsStore& store, QWidget* parent)
    : QDialog(parent), m_store(store) {
  setObjectName(QStringLiteral("TfrmIndstil"));
  setWindowTitle(SettingsCaption());
  setModal(true);

  auto* units = new QGroupBox(QStringLiteral("Units"));
  auto* unitsGrid = new QGridLayout(units);
  cmbTemp = new QComboBox;
  // Settings() reads index 1 as Fahrenheit and any other index as Celsius, so the item order
  // matters; the weight combo below works the same way with Ounces.
  cmbTemp->addItems({QStringLiteral("Celcius"), QStringLiteral("Fahrenheit")});
  cmbWeight = new QComboBox;
  cmbWeight->addItems({QStringLiteral("Grams"), QStringLiteral("Ounces")});
  auto* tempLabel = new QLabel(QStringLiteral("&Temperature:"));
  // The & in a label's text gives it an Alt shortcut, and setBuddy sends the focus from that
  // shortcut to the control beside it.
  tempLabel->setBuddy(cmbTemp);
  auto* weightLabel = new QLabel(QStringLiteral("&Weight:"));
  weightLabel->setBuddy(cmbWeight);
  unitsGrid->addWidget(tempLabel, 0, 0);
  unitsGrid->addWidget(cmbTemp, 0, 1);
  unitsGrid->addWidget(weightLabel, 1, 0);
  unitsGrid->addWidget(cmbWeight, 1, 1);

  auto* visuals = new QGroupBox(QStringLiteral("Visuals"));
  auto* visualsBox = new QVBoxLayout(visuals);
  chkShowDrumTemp = new QCheckBox(QStringLiteral("&Show drum temperature"));
  chkShowCrackEnds = new QCheckBox(QStringLiteral("S&how first and second crack end"));
  chkShowAvROR = new QCheckBox(QStringLiteral("Show &averaged ROR as default"));
  auto* explanation = new QLabel(QStringLiteral(
      "If you change e.g. power from 8 to 6, the setting 7 is also registered. To avoid several "
      "settings written on top of each other, Kavrilo can ignore settings of a given duration. "));
  explanation->setWordWrap(true);
  txtIgnoreSettingsOf = new QSpinBox;
  // The range comes from the TUserSettings maxima; QSpinBox clamps a stored value outside it when
  // ReadSettings sets it.
  txtIgnoreSettingsOf->setRange(0, settings::TUserSettings::kIgnoreSettingsOfMax);
  auto* ignoreRow = new QHBoxLayout;
  auto* ignoreLabel = new QLabel(QStringLiteral("&Ignore settings lasting less than"));
  ignoreLabel->setBuddy(txtIgnoreSettingsOf);
  ignoreRow->addWidget(ignoreLabel);
  ignoreRow->addWidget(txtIgnoreSettingsOf);
  ignoreRow->addWidget(new QLabel(QStringLiteral("seconds")));
  ignoreRow->addStretch();
  for (QWidget* w :
       {static_cast<QWidget*>(chkShowDrumTemp), static_cast<QWidget*>(chkShowCrackEnds),
        static_cast<QWidget*>(chkShowAvROR), static_cast<QWidget*>(explanation)})
    visualsBox->addWidget(w);
  visualsBox->addLayout(ignoreRow);
  cmbRorSmoothing = new QComboBox;
  // Each item carries its window in seconds as item data, and Settings() reads that data rather
  // than the index; window 0 is labelled "As recorded".
  for (int window : profile::kRorSmoothingWindows)
    cmbRorSmoothing->addItem(
        window == 0 ? QStringLiteral("As recorded") : QStringLiteral("%1 seconds").arg(window),
        window);
  auto* smoothingLabel = new QLabel(QStringLiteral("&ROR smoothing"));
  smoothingLabel->setBuddy(cmbRorSmoothing);
  auto* smoothingRow = new QHBoxLayout;
  smoothingRow->addWidget(smoothingLabel);
  smoothingRow->addWidget(cmbRorSmoothing);
  smoothingRow->addStretch();
  visualsBox->addLayout(smoothingRow);
  auto* smoothingText = new QLabel(QStringLiteral(
      "A window gives the averaged ROR as the slope of the straight line fitted (least squares) "
      "through the bean temperatures of that many seconds around each sample."));
  smoothingText->setWordWrap(true);
  visualsBox->addWidget(smoothingText);
  cmbAlignOn = new QComboBox;
  // The items follow the order of TAlignOn, because Settings() and ReadSettings() convert between
  // index and enum with a plain cast.
  cmbAlignOn->addItems(
      {QStringLiteral("Charge"), QStringLiteral("Yellowing"), QStringLiteral("First crack start")});
  auto* alignLabel = new QLabel(QStringLiteral("A&lign compared roasts on"));
  alignLabel->setBuddy(cmbAlignOn);
  auto* alignRow = new QHBoxLayout;
  alignRow->addWidget(alignLabel);
  alignRow->addWidget(cmbAlignOn);
  alignRow->addStretch();
  visualsBox->addLayout(alignRow);

  auto* repair = new QGroupBox(QStringLiteral("Repair"));
  auto* repairRow = new QHBoxLayout(repair);
  txtIgnoreDataSecs = new QSpinBox;
  txtIgnoreDataSecs->setRange(0, settings::TUserSettings::kIgnoreDataSecsMax);
  auto* dataLabel = new QLabel(QStringLiteral("Ig&nore missing data of less than"));
  dataLabel->setBuddy(txtIgnoreDataSecs);
  repairRow->addWidget(dataLabel);
  repairRow->addWidget(txtIgnoreDataSecs);
  repairRow->addWidget(new QLabel(QStringLiteral("seconds")));
  repairRow->addStretch();

  auto* speed = new QGroupBox(QStringLiteral("Exchange speed"));
  auto* speedBox = new QVBoxLayout(speed);
  auto* speedText = new QLabel(QStringLiteral(
      "If you are having trouble exchanging profiles you can try to reduce the speed"));
  speedText->setWordWrap(true);
  extExchangeSpeed = new TLabelledTrackBar(settings::TUserSettings::kExchangeSpeedMin,
                                           settings::TUserSettings::kExchangeSpeedMax);
  extExchangeSpeed->SetPageStep(1);
  speedBox->addWidget(speedText);
  speedBox->addWidget(extExchangeSpeed);

  btnNewVersion = new QPushButton(QStringLiteral("Check for update"));
  btnNewVersion->setEnabled(false);  // until there is a check to run
  // Runs the handler given to SetCheckUpdateHandler; the check guards against an empty function.
  connect(btnNewVersion, &QPushButton::clicked, this, [this] {
    if (m_checkUpdate) m_checkUpdate();
  });
  btnOK = new QPushButton(QStringLiteral("&OK"));
  btnOK->setDefault(true);
  btnCancel = new QPushButton(QStringLiteral("&Cancel"));
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnNewVersion);
  buttons->addStretch();
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);

  auto* layout = new QVBoxLayout(this);
  for (QWidget* w : {static_cast<QWidget*>(units), static_cast<QWidget*>(visuals),
                     static_cast<QWidget*>(repair), static_cast<QWidget*>(speed)})
    layout->addWidget(w);
  // BuildExchangeServerGroup creates the host, port and other exchange controls, so it must run
  // before ReadSettings below reads into them.
  layout->addWidget(BuildExchangeServerGroup());
  layout->addLayout(buttons);
  // The dialog takes its layout's size hint as a fixed size, so the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  ReadSettings();
}

settings::TUserSettings TfrmIndstil::Settings() const {
  settings::TUserSettings s;
  s.tempUnit = cmbTemp->currentIndex() == 1 ? profile::TTemperatureUnit::Fahrenheit
                                            : profile::TTemperatureUnit::Celsius;
  s.weightUnit =
      cmbWeight->currentIndex() == 1 ? profile::TWeightUnit::Ounce : profile::TWeightUnit::Gram;
  s.ignoreSettingsOf = txtIgnoreSettingsOf->value();
  s.ignoreDataSecs = txtIgnoreDataSecs->value();
  s.showDrumTemp = chkShowDrumTemp->isChecked();
  s.showCrackEnds = chkShowCrackEnds->isChecked();
  s.showAvROR = chkShowAvROR->isChecked();
  s.exchangeSpeed = extExchangeSpeed->Value();
  s.rorSmoothing = cmbRorSmoothing->currentData().toInt();
  // std::max turns the -1 of a combo with no current item into 0, the first enum value.
  s.alignOn = static_cast<settings::TAlignOn>(std::max(0, cmbAlignOn->currentIndex()));
  return s;
}

void TfrmIndstil::ReadSettings() {
  const settings::TUserSettings s = settings::ReadUserSettings(m_store);
  cmbTemp->setCurrentIndex(s.tempUnit == profile::TTemperatureUnit::Fahrenheit ? 1 : 0);
  cmbWeight->setCurrentIndex(s.weightUnit == profile::TWeightUnit::Ounce ? 1 : 0);
  txtIgnoreSettingsOf->setValue(s.ignoreSettingsOf);
  txtIgnoreDataSecs->setValue(s.ignoreDataSecs);
  chkShowDrumTemp->setChecked(s.showDrumTemp);
  chkShowCrackEnds->setChecked(s.showCrackEnds);
  chkShowAvROR->setChecked(s.showAvROR);
  extExchangeSpeed->SetValue(s.exchangeSpeed);
  ReadExchangeServer();
  // findData gives -1 when the stored window is not one of kRorSmoothingWindows, and std::max then
  // selects the first item. E.g. a stored window missing from the list falls back to index 0.
  cmbRorSmoothing->setCurrentIndex(std::max(0, cmbRorSmoothing->findData(s.rorSmoothing)));
  cmbAlignOn->setCurrentIndex(static_cast<int>(s.alignOn));
}

// Reads the store again and writes only alignOn over it, so other edits still pending in an open
// dialog are not stored along with it.
void TfrmIndstil::SetAlignOn(settings::TAlignOn alignOn) {
  cmbAlignOn->setCurrentIndex(static_cast<int>(alignOn));
  settings::TUserSettings stored = settings::ReadUserSettings(m_store);
  stored.alignOn = alignOn;
  settings::WriteUserSettings(m_store, stored);
  m_store.Flush();
}

void TfrmIndstil::WriteSettings() {
  settings::WriteUserSettings(m_store, Settings());
  WriteExchangeServer();
  m_store.Flush();
}

void TfrmIndstil::done(int result) {
  if (result == QDialog::Accepted) {
    const settings::TUserSettings edited = Settings();
    // The comparison must happen before WriteSettings, while the store still holds the old values;
    // after the write both sides would be equal.
    const browser::TSettingsApply apply =
        browser::CompareSettings(settings::ReadUserSettings(m_store), edited);
    // The handler runs only when one is set and the comparison asks for a redraw; the settings are
    // written either way.
    if (m_apply && apply.redraw) m_apply(apply, edited);
    WriteSettings();
  } else {
    // Any result other than Accepted reloads the controls from the store. This discards the edits,
    // so the dialog reopens with the stored values.
    ReadSettings();
  }
  QDialog::done(result);
}

void TfrmIndstil::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // This request is not cleared here, so every showing focuses the missing-data threshold until
  // SetFocusRequest(false) is called.
  if (m_focusRequest) txtIgnoreDataSecs->setFocus();
  // The exchange request lasts for one showing only; because it is checked second, its focus wins
  // when both requests are set.
  if (m_exchangeFocusRequest) {
    m_exchangeFocusRequest = false;
    txtHost->setFocus();
  }
}

void TfrmIndstil::SetCheckUpdateHandler(std::function<void()> handler) {
  m_checkUpdate = std::move(handler);
  // An empty handler disables the button again.
  btnNewVersion->setEnabled(static_cast<bool>(m_checkUpdate));
}

}  // namespace kavrilo::ui
