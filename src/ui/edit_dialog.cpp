/*
 * Builds the profile edit form once, with validators and an event filter on the numeric fields.
 * Open applies per-use settings: locale, the weight field's number kind, which fields are enabled
 * and the unit labels. PrepareSingle and PrepareMulti then fill the controls, and Fields and
 * MultiEdit read them back after the dialog closes. The event filter also makes the data-gap
 * notice hoverable and clickable, fills emptied number fields with zero when focus leaves, and
 * turns Up/Down into value steps on three fields. The locale stored by Open is shared by the
 * Agtron clamp and the stepping.
 */
#include "ui/edit_dialog.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <QValidator>

#include "edit/edit_input.h"
#include "settings/roast_master_history.h"
#include "ui/widgets/history_combo_box.h"
#include "ui/widgets/labelled_track_bar.h"

namespace kavrilo::ui {

namespace {

// The notice's background, brighter while the mouse is over it.
const QColor kNoticeColor(223, 0, 0);
const QColor kNoticeHover(255, 0, 0);

// Lets a field hold only what its input rule admits, typed or pasted.
class TNumberValidator : public QValidator {
 public:
  // Answers only Acceptable or Invalid, never Intermediate, so QLineEdit rejects any keystroke or
  // paste whose result AcceptsText refuses. The kind can be changed later by Open.
  TNumberValidator(edit::TNumberField kind, QObject* parent) : QValidator(parent), m_kind(kind) {}
  void SetKind(edit::TNumberField kind) { m_kind = kind; }
  State validate(QString& input, int&) const override {
    // Uses the validator's own locale, which Open sets.
    return edit::AcceptsText(m_kind, input, locale()) ? Acceptable : Invalid;
  }

 private:
  edit::TNumberField m_kind;
};

// The field's own validator, which the dialog created and so may change.
TNumberValidator* ValidatorOf(QLineEdit* field) {
  // The cast holds only for fields given a TNumberValidator in the constructor, which is true of
  // all six numeric fields.
  return static_cast<TNumberValidator*>(const_cast<QValidator*>(field->validator()));
}

QTimeEdit* TimePicker(const QString& format) {
  auto* picker = new QTimeEdit;
  picker->setDisplayFormat(format);
  return picker;
}

int PickerSeconds(const QTimeEdit* picker) {
  // Whole seconds since midnight: 00:03:25 gives 205.
  return picker->time().msecsSinceStartOfDay() / 1000;
}

void SetPickerSeconds(QTimeEdit* picker, int seconds) {
  // Clamped to one day because QTime cannot hold more: 90000 shows 23:59:59 and -5 shows 00:00:00.
  picker->setTime(QTime(0, 0).addSecs(std::clamp(seconds, 0, 86399)));
}

}  // namespace

TfrmEdit::TfrmEdit(settings::TSettingsStore& store, QWidget* parent)
    : QDialog(parent), m_store(store) {
  setObjectName(QStringLiteral("TfrmEdit"));
  setWindowTitle(QStringLiteral("Edit roast profile"));
  setModal(true);

  lblRoast = new QLabel;
  QFont titleFont = lblRoast->font();
  titleFont.setBold(true);
  titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
  lblRoast->setFont(titleFont);
  lblRoast->setWordWrap(true);
  lblInfo = new QLabel;
  lblInfo->setWordWrap(true);
  lblInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lblDataFejlE = new QLabel;
  lblDataFejlE->setAutoFillBackground(true);
  lblDataFejlE->setWordWrap(true);
  lblDataFejlE->setMargin(5);
  lblDataFejlE->setCursor(Qt::PointingHandCursor);
  // Filtered for hover colouring and the click that runs the repair handler.
  lblDataFejlE->installEventFilter(this);
  lblDataFejlE->hide();
  SetNoticeColor(false);
  // The roaster's place; the picture comes with the program's artwork.
  imgRoaster = new QLabel;
  imgRoaster->setMinimumSize(120, 90);

  txtName = new QLineEdit;
  txtName->setMinimumWidth(260);
  txtRoastNo = new QLineEdit;
  txtWeightGreen = new QLineEdit;
  txtWeightRoasted = new QLineEdit;
  txtAgtron = new QLineEdit;
  txtAgtron->setMaxLength(4);
  txtHumidity = new QLineEdit;
  txtTemp = new QLineEdit;
  // The weights start as Digits; Open switches them to Decimal when the unit is ounces.
  txtRoastNo->setValidator(new TNumberValidator(edit::TNumberField::Digits, txtRoastNo));
  for (QLineEdit* field : {txtWeightGreen, txtWeightRoasted})
    field->setValidator(new TNumberValidator(edit::TNumberField::Digits, field));
  for (QLineEdit* field : {txtAgtron, txtHumidity, txtTemp})
    field->setValidator(new TNumberValidator(edit::TNumberField::Decimal, field));
  for (QLineEdit* field :
       {txtRoastNo, txtWeightGreen, txtWeightRoasted, txtAgtron, txtHumidity, txtTemp})
    field->installEventFilter(this);
  lblWeightGreenUnit = new QLabel(QStringLiteral("g"));
  lblWeightRoastedUnit = new QLabel(QStringLiteral("g"));
  lblTempUnit = new QLabel(QStringLiteral("°C"));
  // The percent unit is fixed; only the weight and temperature unit labels change in Open.
  auto* humidityUnit = new QLabel(QStringLiteral("%"));

  etbRating = new TLabelledTrackBar(0, 10);
  etbRating->SetPageStep(1);
  cmbBrewingMethod = new QComboBox;
  cmbBrewingMethod->addItems(edit::BrewingMethods());
  hcbRoastMaster = new THistoryComboBox;
  hcbRoastMaster->SetHistorySize(settings::kRoastMasterHistorySize);
  memComment = new QPlainTextEdit;
  memComment->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Tab moves focus out of the comment instead of inserting a tab.
  memComment->setTabChangesFocus(true);

  dtpStartTime = TimePicker(QStringLiteral("HH:mm"));
  dtpRoastTime = TimePicker(QStringLiteral("mm:ss"));
  dtpYellowing = TimePicker(QStringLiteral("mm:ss"));
  dtpFCstart = TimePicker(QStringLiteral("mm:ss"));
  dtpFCend = TimePicker(QStringLiteral("mm:ss"));
  dtpSCstart = TimePicker(QStringLiteral("mm:ss"));
  dtpSCend = TimePicker(QStringLiteral("mm:ss"));

  btnOK = new QPushButton(QStringLiteral("&OK"));
  btnOK->setDefault(true);
  btnCancel = new QPushButton(QStringLiteral("&Cancel"));

  // The buddy makes the label's & shortcut focus its field.
  auto label = [](const QString& text, QWidget* buddy) {
    auto* l = new QLabel(text);
    l->setBuddy(buddy);
    return l;
  };
  auto* fields = new QGridLayout;
  int row = 0;
  // Label in column 0, field in column 1, optional unit in column 2, then the next row.
  auto add = [&](const QString& text, QWidget* field, QWidget* unit = nullptr) {
    fields->addWidget(label(text, field), row, 0);
    fields->addWidget(field, row, 1);
    if (unit) fields->addWidget(unit, row, 2);
    ++row;
  };
  add(QStringLiteral("Roast name:"), txtName);
  add(QStringLiteral("Roast &no.:"), txtRoastNo);
  add(QStringLiteral("&Weight green beans:"), txtWeightGreen, lblWeightGreenUnit);
  add(QStringLiteral("W&eight after roasting:"), txtWeightRoasted, lblWeightRoastedUnit);
  add(QStringLiteral("&Agtron value:"), txtAgtron);
  add(QStringLiteral("&Humidity:"), txtHumidity, humidityUnit);
  add(QStringLiteral("Ambient &temperature:"), txtTemp, lblTempUnit);
  add(QStringLiteral("&Rating:"), etbRating);
  add(QStringLiteral("&Brewing method:"), cmbBrewingMethod);
  add(QStringLiteral("Roast &master:"), hcbRoastMaster);
  // The comment's label and box each span all three columns.
  fields->addWidget(label(QStringLiteral("&Roast comments:"), memComment), row++, 0, 1, 3);
  fields->addWidget(memComment, row++, 0, 1, 3);
  fields->setColumnStretch(1, 1);

  auto* times = new QGridLayout;
  row = 0;
  for (const auto& [text, picker] : {std::pair{QStringLiteral("R&oast start time:"), dtpStartTime},
                                     std::pair{QStringLiteral("Roast ti&me:"), dtpRoastTime},
                                     std::pair{QStringLiteral("&Yellowing start:"), dtpYellowing},
                                     std::pair{QStringLiteral("&First crack start:"), dtpFCstart},
                                     std::pair{QStringLiteral("F&irst crack end:"), dtpFCend},
                                     std::pair{QStringLiteral("&Second crack start:"), dtpSCstart},
                                     std::pair{QStringLiteral("Se&cond crack end:"), dtpSCend}}) {
    times->addWidget(label(text, picker), row, 0);
    times->addWidget(picker, row++, 1);
  }
  // The stretch row below the pickers keeps them packed at the top.
  times->setRowStretch(row, 1);

  auto* header = new QVBoxLayout;
  header->addWidget(lblRoast);
  header->addWidget(lblInfo, 1);
  auto* top = new QHBoxLayout;
  top->addLayout(header, 1);
  top->addWidget(lblDataFejlE, 1);
  top->addWidget(imgRoaster);

  auto* body = new QHBoxLayout;
  body->addLayout(fields, 3);
  body->addSpacing(12);
  body->addLayout(times, 2);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);

  auto* box = new QVBoxLayout(this);
  box->addLayout(top);
  box->addLayout(body, 1);
  box->addLayout(buttons);

  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  // The text is set again only when the clamp changed it. The textChanged that setText raises then
  // ends once the clamp returns its input unchanged.
  connect(txtAgtron, &QLineEdit::textChanged, this, [this](const QString& text) {
    const QString clamped = edit::ClampAgtron(text, m_locale);
    if (clamped != text) txtAgtron->setText(clamped);
  });
}

std::array<QTimeEdit*, edit::kEditEventCount> TfrmEdit::EventPickers() const {
  // Index k here matches eventSeconds[k] in PrepareSingle and Fields, so this order fixes which
  // time lands in which picker.
  return {dtpYellowing, dtpFCstart, dtpFCend, dtpSCstart, dtpSCend};
}

void TfrmEdit::Open(bool single, const edit::TEditOptions& options) {
  // Kept for the Agtron clamp and arrow stepping, which take the locale explicitly.
  m_locale = options.locale;
  // txtRoastNo is not listed, so its validator keeps its default locale.
  for (QLineEdit* field : {txtAgtron, txtHumidity, txtTemp, txtWeightGreen, txtWeightRoasted})
    ValidatorOf(field)->setLocale(options.locale);
  // Ounces have a decimal; grams are whole.
  const auto weightKind = options.weightUnit == profile::TWeightUnit::Ounce
                              ? edit::TNumberField::Decimal
                              : edit::TNumberField::Digits;
  for (QLineEdit* field : {txtWeightGreen, txtWeightRoasted})
    ValidatorOf(field)->SetKind(weightKind);
  // In multi mode these are disabled. Rating, brewing method and roast master stay enabled, as the
  // three values MultiEdit reads.
  for (QWidget* w : std::initializer_list<QWidget*>{
           txtName, txtRoastNo, memComment, txtWeightGreen, txtWeightRoasted, txtAgtron,
           txtHumidity, txtTemp, dtpStartTime, dtpRoastTime, dtpYellowing, dtpFCstart, dtpFCend,
           dtpSCstart, dtpSCend})
    w->setEnabled(single);
  // The history is read again on every open. The text is blanked so multi mode starts empty, and
  // PrepareSingle then sets the profile's name.
  hcbRoastMaster->SetItems(settings::ReadRoastMasterHistory(m_store));
  hcbRoastMaster->setCurrentText(QString());
  const QString weightUnit = profile::WeightUnitText(options.weightUnit);
  lblWeightGreenUnit->setText(weightUnit);
  lblWeightRoastedUnit->setText(weightUnit);
  lblTempUnit->setText(profile::TemperatureUnitText(options.tempUnit));
}

void TfrmEdit::PrepareSingle(const edit::TEditFields& f, const TSingleView& view,
                             const edit::TEditOptions& options) {
  Open(true, options);
  setWindowTitle(QStringLiteral("Edit roast profile"));
  lblRoast->setText(view.title);
  QString info;
  // Each summary line, including the last, ends with a newline.
  for (const QString& line : view.summaryLines) info += line + u'\n';
  lblInfo->setText(info);
  txtName->setText(f.name);
  txtRoastNo->setText(f.roastNumber);
  txtWeightGreen->setText(f.weightGreen);
  txtWeightRoasted->setText(f.weightRoasted);
  txtAgtron->setText(f.agtron);
  txtHumidity->setText(f.humidity);
  txtTemp->setText(f.ambient);
  const auto pickers = EventPickers();
  for (int k = 0; k < edit::kEditEventCount; ++k)
    SetPickerSeconds(pickers[static_cast<std::size_t>(k)],
                     f.eventSeconds[static_cast<std::size_t>(k)]);
  // Seconds are dropped to match the HH:mm display.
  dtpStartTime->setTime(QTime(f.startTime.hour(), f.startTime.minute()));
  SetPickerSeconds(dtpRoastTime, f.roastTimeSeconds);
  etbRating->SetValue(f.rating);
  memComment->setPlainText(f.comment);
  hcbRoastMaster->setCurrentText(f.roastMaster);
  // A method not in the list gives index -1, which leaves the box with no selection.
  cmbBrewingMethod->setCurrentIndex(
      static_cast<int>(edit::BrewingMethods().indexOf(f.brewingMethod)));
  lblDataFejlE->setText(view.noticeText);
  // The notice and the roaster picture share one spot, so exactly one is visible.
  lblDataFejlE->setVisible(view.noticeVisible);
  imgRoaster->setVisible(!view.noticeVisible);
  // Clears a hover colour left over from the last use.
  SetNoticeColor(false);
}

void TfrmEdit::PrepareMulti(int count, const edit::TEditOptions& options) {
  Open(false, options);
  setWindowTitle(QStringLiteral("Edit multiple roast profiles"));
  lblDataFejlE->hide();
  imgRoaster->show();
  lblRoast->setText(QStringLiteral("Multiple profiles"));
  lblInfo->setText(
      QStringLiteral("%1 profiles selected for editing.\n\nDisabled fields cannot be\nedited.")
          .arg(count));
  // Multi mode resets only the rating; the brewing method keeps its last choice.
  etbRating->SetValue(0);
}

edit::TEditFields TfrmEdit::Fields() const {
  edit::TEditFields f;
  f.name = txtName->text();
  f.roastNumber = txtRoastNo->text();
  f.weightGreen = txtWeightGreen->text();
  f.weightRoasted = txtWeightRoasted->text();
  f.agtron = txtAgtron->text();
  f.humidity = txtHumidity->text();
  f.ambient = txtTemp->text();
  f.rating = etbRating->Value();
  f.brewingMethod = cmbBrewingMethod->currentText();
  // The roast master is the typed text, which need not be in the history.
  f.roastMaster = hcbRoastMaster->currentText();
  f.comment = memComment->toPlainText();
  f.startTime = dtpStartTime->time();
  f.roastTimeSeconds = PickerSeconds(dtpRoastTime);
  const auto pickers = EventPickers();
  for (int k = 0; k < edit::kEditEventCount; ++k)
    f.eventSeconds[static_cast<std::size_t>(k)] =
        PickerSeconds(pickers[static_cast<std::size_t>(k)]);
  return f;
}

edit::TMultiEdit TfrmEdit::MultiEdit() const {
  return {hcbRoastMaster->currentText(), cmbBrewingMethod->currentText(), etbRating->Value()};
}

void TfrmEdit::RememberRoastMaster() {
  const QString name = hcbRoastMaster->currentText();
  // The history comes back with the name moved to the front. The name is set again because the
  // item list has just been replaced.
  hcbRoastMaster->SetItems(settings::SaveRoastMasterHistory(m_store, name));
  hcbRoastMaster->setCurrentText(name);
}

void TfrmEdit::SetNoticeColor(bool hover) {
  QPalette p = lblDataFejlE->palette();
  p.setColor(QPalette::Window, hover ? kNoticeHover : kNoticeColor);
  p.setColor(QPalette::WindowText, Qt::white);
  lblDataFejlE->setPalette(p);
}

void TfrmEdit::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // In multi mode the name is disabled, so focus is left to Qt's default.
  if (txtName->isEnabled()) txtName->setFocus();
}

bool TfrmEdit::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lblDataFejlE) {
    if (event->type() == QEvent::Enter) SetNoticeColor(true);
    if (event->type() == QEvent::Leave) SetNoticeColor(false);
    // A click acts on release and only when a repair handler is set; the event still goes on to
    // the base filter.
    if (event->type() == QEvent::MouseButtonRelease && m_repair) m_repair();
    return QDialog::eventFilter(watched, event);
  }
  auto* field = qobject_cast<QLineEdit*>(watched);
  if (!field) return QDialog::eventFilter(watched, event);
  if (event->type() == QEvent::FocusOut) {
    // An emptied field is filled with zero by ZeroWhenEmpty when focus leaves.
    field->setText(edit::ZeroWhenEmpty(field->text()));
  } else if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // The agtron steps as the key goes down, humidity and ambient as it comes up.
    const QEvent::Type stepOn = field == txtAgtron ? QEvent::KeyPress : QEvent::KeyRelease;
    const bool steps = field == txtAgtron || field == txtHumidity || field == txtTemp;
    // Up and Down on the three stepping fields are eaten on both press and release, so the line
    // edit never moves its cursor. The step of +1 for Up or -1 for Down happens once, on the
    // chosen event type.
    if (steps && (key == Qt::Key_Up || key == Qt::Key_Down)) {
      if (event->type() == stepOn)
        field->setText(edit::StepValue(field->text(), key == Qt::Key_Up ? 1 : -1, m_locale));
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace kavrilo::ui
