// The edit dialog driven through its controls, alone and from the main window: the input
// rules, both modes, and what the window shows after an OK.
#include "ui/edit_dialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <QTreeView>

#include "edit/edit_files.h"
#include "profile/profile_file.h"
#include "samplegen/samplegen.h"
#include "settings/roast_master_history.h"
#include "ui/chart_widget.h"
#include "ui/main_window.h"
#include "ui/settings_dialog.h"
#include "ui/widgets/history_combo_box.h"
#include "ui/widgets/labelled_track_bar.h"

namespace kavrilo::ui {
namespace {

// The C locale keeps "." as the decimal point, whatever the system's locale is.
const edit::TEditOptions kC{profile::TTemperatureUnit::Celsius, profile::TWeightUnit::Gram,
                            QLocale(QLocale::C)};

// Returns an empty array when the file cannot be opened, so a missing file compares as empty.
QByteArray Bytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class EditDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_temp.isValid());
    // The settings file lives in the temporary folder, so the tests never read or change the
    // user's own.
    m_store =
        std::make_unique<settings::TSettingsStore>(m_temp.filePath(QStringLiteral("Kavrilo.ini")));
    m_dialog = std::make_unique<TfrmEdit>(*m_store);
  }
  // The text is typed key by key into the focused field, so the field's input rules act on it as
  // they would on a user's typing.
  void Type(QWidget* field, const QString& text) {
    field->setFocus();
    QTest::keyClicks(field, text);
  }

  QTemporaryDir m_temp;
  std::unique_ptr<settings::TSettingsStore> m_store;
  std::unique_ptr<TfrmEdit> m_dialog;
};

TEST_F(EditDialogTest, NumberFieldsFollowTheirInputRules) {
  edit::TEditFields fields;
  fields.agtron = QStringLiteral("0");
  m_dialog->PrepareSingle(fields, {}, kC);
  m_dialog->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(m_dialog.get()));

  m_dialog->txtAgtron->clear();
  Type(m_dialog->txtAgtron, QStringLiteral("150"));
  // 150 is above what the field accepts, and it ends up holding 100.
  EXPECT_EQ(m_dialog->txtAgtron->text(), "100");
  m_dialog->txtAgtron->clear();
  Type(m_dialog->txtAgtron, QStringLiteral("-6x2.5.1"));
  // The minus sign, the letter and the second decimal point are dropped, leaving 62.5.
  EXPECT_EQ(m_dialog->txtAgtron->text(), "62.5");
  QTest::keyClick(m_dialog->txtAgtron, Qt::Key_Up);
  // The Up key adds one to the number.
  EXPECT_EQ(m_dialog->txtAgtron->text(), "63.5");

  m_dialog->txtRoastNo->clear();
  Type(m_dialog->txtRoastNo, QStringLiteral("1a2.3"));
  // The roast number takes digits only.
  EXPECT_EQ(m_dialog->txtRoastNo->text(), "123");

  m_dialog->txtTemp->setText(QStringLiteral("20.5"));
  QTest::keyPress(m_dialog->txtTemp, Qt::Key_Down);
  EXPECT_EQ(m_dialog->txtTemp->text(), "20.5");  // the ambient steps as the key comes up
  QTest::keyRelease(m_dialog->txtTemp, Qt::Key_Down);
  EXPECT_EQ(m_dialog->txtTemp->text(), "19.5");

  m_dialog->txtHumidity->clear();
  m_dialog->txtHumidity->setFocus();
  m_dialog->txtName->setFocus();
  // A humidity left empty becomes 0 when the focus leaves it.
  EXPECT_EQ(m_dialog->txtHumidity->text(), "0");
}

TEST_F(EditDialogTest, ShowsOneProfileOrManyAndReturnsWhatTheControlsHold) {
  // The stored roast master history holds "Ann" only.
  m_store->WriteString(QStringLiteral("RoastMaster"), QStringLiteral("H0"), QStringLiteral("Ann"));
  edit::TEditFields fields;
  fields.name = QStringLiteral("Kenya");
  fields.roastMaster = QStringLiteral("Bo");
  fields.brewingMethod = QStringLiteral("Drip filter");
  fields.rating = 4;
  fields.roastTimeSeconds = 3725;  // an hour and more survives the picker
  // The second entry, 480 seconds, is the start of first crack, shown as 8:00.
  fields.eventSeconds = {300, 480, 0, 0, 0};
  fields.startTime = QTime(9, 41);
  const edit::TEditOptions fahrenheitOunces{profile::TTemperatureUnit::Fahrenheit,
                                            profile::TWeightUnit::Ounce, QLocale(QLocale::C)};
  m_dialog->PrepareSingle(
      fields,
      {QStringLiteral("Kenya 350g"), {"Line 1", "Line 2"}, true, QStringLiteral("Attention!")},
      fahrenheitOunces);
  EXPECT_EQ(m_dialog->windowTitle(), "Edit roast profile");
  // Each info line ends with a line break.
  EXPECT_EQ(m_dialog->lblInfo->text(), "Line 1\nLine 2\n");
  EXPECT_EQ(m_dialog->lblWeightGreenUnit->text(), "oz");
  EXPECT_EQ(m_dialog->lblTempUnit->text(), "°F");
  EXPECT_FALSE(m_dialog->lblDataFejlE->isHidden());
  EXPECT_TRUE(m_dialog->imgRoaster->isHidden());
  // The roast master list comes from the stored history, not from the profile's own "Bo".
  EXPECT_EQ(m_dialog->hcbRoastMaster->Items(), QStringList{"Ann"});
  EXPECT_EQ(m_dialog->dtpFCstart->time(), QTime(0, 8, 0));
  // Ounces take a decimal.
  m_dialog->txtWeightGreen->clear();
  Type(m_dialog->txtWeightGreen, QStringLiteral("12.5"));
  m_dialog->etbRating->SetValue(7);
  m_dialog->dtpFCstart->setTime(QTime(0, 8, 30));
  const edit::TEditFields back = m_dialog->Fields();
  EXPECT_EQ(back.name, "Kenya");
  EXPECT_EQ(back.weightGreen, "12.5");
  EXPECT_EQ(back.brewingMethod, "Drip filter");
  EXPECT_EQ(back.roastMaster, "Bo");
  EXPECT_EQ(back.rating, 7);
  EXPECT_EQ(back.roastTimeSeconds, 3725);
  // First crack set to 8:30 comes back as 510 seconds.
  EXPECT_EQ(back.eventSeconds[1], 510);
  EXPECT_EQ(back.startTime, QTime(9, 41));

  m_dialog->PrepareMulti(3, kC);
  EXPECT_EQ(m_dialog->windowTitle(), "Edit multiple roast profiles");
  EXPECT_EQ(m_dialog->lblRoast->text(), "Multiple profiles");
  EXPECT_EQ(m_dialog->lblInfo->text(),
            "3 profiles selected for editing.\n\nDisabled fields cannot be\nedited.");
  EXPECT_FALSE(m_dialog->txtName->isEnabled());
  EXPECT_FALSE(m_dialog->dtpSCend->isEnabled());
  EXPECT_TRUE(m_dialog->hcbRoastMaster->isEnabled());
  EXPECT_TRUE(m_dialog->lblDataFejlE->isHidden());
  // In multi mode the fields start empty, except the brewing method, which keeps the last value
  // used.
  EXPECT_EQ(m_dialog->MultiEdit().rating, 0);
  EXPECT_EQ(m_dialog->MultiEdit().roastMaster, "");
  EXPECT_EQ(m_dialog->MultiEdit().brewingMethod, "Drip filter");  // kept from last time
}

TEST_F(EditDialogTest, AcceleratorsReachTheirFields) {
  m_dialog->PrepareSingle({}, {}, kC);
  m_dialog->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(m_dialog.get()));
  m_dialog->activateWindow();
  // R, O and C are shared with the comments, OK and Cancel: Qt then only moves the focus
  // between the two, so those are left out here.
  struct Case {
    Qt::Key key;
    QWidget* field;
  };
  const Case cases[] = {
      {Qt::Key_N, m_dialog->txtRoastNo},       {Qt::Key_W, m_dialog->txtWeightGreen},
      {Qt::Key_E, m_dialog->txtWeightRoasted}, {Qt::Key_A, m_dialog->txtAgtron},
      {Qt::Key_H, m_dialog->txtHumidity},      {Qt::Key_T, m_dialog->txtTemp},
      {Qt::Key_B, m_dialog->cmbBrewingMethod}, {Qt::Key_M, m_dialog->hcbRoastMaster},
      {Qt::Key_Y, m_dialog->dtpYellowing},     {Qt::Key_F, m_dialog->dtpFCstart},
      {Qt::Key_I, m_dialog->dtpFCend},         {Qt::Key_S, m_dialog->dtpSCstart}};
  for (const Case& k : cases) {
    SCOPED_TRACE(QKeySequence(k.key).toString().toStdString());
    m_dialog->txtName->setFocus();
    // The focus is put back on the name first, so a move of focus can only come from the
    // accelerator.
    QTest::keyClick(m_dialog.get(), k.key, Qt::AltModifier);
    QWidget* focus = QApplication::focusWidget();
    // A combo box or time edit may hand the focus to an inner widget, so a child of the field also
    // counts.
    EXPECT_TRUE(focus == k.field || k.field->isAncestorOf(focus));
  }
}

// ---- from the main window -----------------------------------------------------------------

class EditCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_temp.isValid());
    m_folder = m_temp.filePath(QStringLiteral("roasts"));
    std::vector<samplegen::TSampleFile> files;
    // Three generated profiles with seeds 1 to 3, each rated 3.
    for (int i = 0; i < 3; ++i) {
      samplegen::TSampleOptions o;
      o.seed = static_cast<unsigned>(i + 1);
      o.roastName = "Roast " + std::to_string(i + 1);
      o.rating = 3;
      files.push_back({"roast-" + std::to_string(i + 1) + ".json", o});
    }
    ASSERT_TRUE(samplegen::WriteSampleFiles(m_folder.toStdString(), files));
    m_store =
        std::make_unique<settings::TSettingsStore>(m_temp.filePath(QStringLiteral("Kavrilo.ini")));
    m_store->WriteString(QStringLiteral("Start"), QStringLiteral("StartFolder"), m_folder);
    m_window = std::make_unique<TfrmKavrilo>(*m_store);
    m_edit = std::make_unique<TfrmEdit>(*m_store, m_window.get());
    m_settings = std::make_unique<TfrmIndstil>(*m_store, m_window.get());
    m_window->SetEditDialog(m_edit.get());
    m_window->SetSettingsDialog(m_settings.get());
    TCommandDialogs dialogs;
    dialogs.message = [this](const browser::TChartMessage& m) { m_messages << m.text; };
    m_window->SetCommandDialogs(dialogs);
    m_window->FirstShow();
    m_window->show();
    // The Edit button is found by its text, accelerator included.
    for (QPushButton* b : m_window->findChildren<QPushButton*>())
      if (b->text() == QStringLiteral("&Edit")) m_editButton = b;
  }

  void Select(const std::vector<int>& rows) {
    QItemSelectionModel* selection = m_window->List().selectionModel();
    selection->clearSelection();
    for (int row : rows)
      selection->select(m_window->Model().index(row, 0),
                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // The data timer's handler is called directly, so the window follows the selection at once.
    m_window->timDataTimer();
  }
  // Rows are looked up by file name, because the list's order need not follow the names.
  int RowOf(const QString& fileName) { return m_window->Model().List().FindRow(fileName, false); }
  QString Path(const QString& fileName) { return QDir(m_folder).filePath(fileName); }

  enum class TClose { Ok, Cancel, Escape };
  // Clicks Edit, lets act work on the open dialog, then closes it.
  void Edit(const std::function<void(TfrmEdit&)>& act, TClose close = TClose::Ok) {
    // The lambda captures act and close by reference; they are still alive because click() returns
    // only after the dialog's modal loop has ended.
    QTimer::singleShot(0, m_edit.get(), [&] {
      act(*m_edit);
      if (close == TClose::Escape)
        QTest::keyClick(m_edit->txtName, Qt::Key_Escape);
      else
        (close == TClose::Ok ? m_edit->btnOK : m_edit->btnCancel)->click();
    });
    m_editButton->click();
    EXPECT_FALSE(m_edit->isVisible());
  }

  QTemporaryDir m_temp;
  QString m_folder;
  std::unique_ptr<settings::TSettingsStore> m_store;
  std::unique_ptr<TfrmKavrilo> m_window;
  std::unique_ptr<TfrmEdit> m_edit;
  std::unique_ptr<TfrmIndstil> m_settings;
  QPushButton* m_editButton = nullptr;
  QStringList m_messages;
};

TEST_F(EditCommandTest, SingleEditRewritesTheFileAndTheWindowShowsIt) {
  // With no selection the Edit button is disabled.
  Select({});
  ASSERT_TRUE(m_editButton);
  EXPECT_FALSE(m_editButton->isEnabled());
  const int row = RowOf(QStringLiteral("roast-2.json"));
  Select({row});
  EXPECT_TRUE(m_editButton->isEnabled());

  // OK without changes leaves the file as it was.
  const QByteArray before = Bytes(Path(QStringLiteral("roast-2.json")));
  Edit([](TfrmEdit& d) { EXPECT_EQ(d.txtName->text(), "Roast 2"); });
  EXPECT_EQ(Bytes(Path(QStringLiteral("roast-2.json"))), before);
  // OK without any change writes nothing and leaves the window's changed flag off.
  EXPECT_FALSE(m_window->ProfilesChanged);

  // Cancel and Escape write nothing either.
  for (TClose close : {TClose::Cancel, TClose::Escape}) {
    Edit([](TfrmEdit& d) { d.txtName->setText(QStringLiteral("Dropped")); }, close);
    EXPECT_EQ(Bytes(Path(QStringLiteral("roast-2.json"))), before);
  }

  Edit([](TfrmEdit& d) {
    d.txtName->setText(QStringLiteral("Kenya AA"));
    d.etbRating->SetValue(9);
    d.memComment->setPlainText(QStringLiteral("Bright"));
    d.hcbRoastMaster->setCurrentText(QStringLiteral("Ann"));
  });
  // After the change the list row, the labels, the chart title, the stored history and the file
  // itself all show the new values.
  EXPECT_TRUE(m_window->ProfilesChanged);
  const browser::TProfileRow& shown = m_window->Model().List().Row(row);
  EXPECT_EQ(shown.Text(browser::colRoastName), "Kenya AA");
  EXPECT_EQ(shown.Text(browser::colRating), "9");
  EXPECT_EQ(m_window->lblRating->text(), "9");
  EXPECT_EQ(m_window->txbComment->text(), "Bright");
  EXPECT_TRUE(m_window->Chart().Chart().Title().startsWith("Kenya AA"));
  EXPECT_EQ(settings::ReadRoastMasterHistory(*m_store), QStringList{"Ann"});
  auto doc = profile::LoadProfile(Path(QStringLiteral("roast-2.json"))).document;
  EXPECT_EQ(profile::ReadText(*doc, profile::key::roastName), "Kenya AA");
  // No message was given on the way.
  EXPECT_TRUE(m_messages.isEmpty());
}

TEST_F(EditCommandTest, MultiEditSetsItsFieldsInEverySelectedFile) {
  Select({0, 1, 2});
  Edit([](TfrmEdit& d) {
    EXPECT_EQ(d.lblRoast->text(), "Multiple profiles");
    d.hcbRoastMaster->setCurrentText(QStringLiteral("Bo"));
    d.cmbBrewingMethod->setCurrentText(QStringLiteral("Espresso"));
  });
  for (int i = 1; i <= 3; ++i) {
    auto doc = profile::LoadProfile(Path(QStringLiteral("roast-%1.json").arg(i))).document;
    EXPECT_EQ(profile::ReadText(*doc, profile::key::roastMasterName), "Bo");
    EXPECT_EQ(profile::ReadText(*doc, profile::key::brewingMethod), "Espresso");
    // A field not touched in the multi edit keeps each file's own value, here the rating of 3.
    EXPECT_EQ(profile::ReadRating(*doc), 3);
  }
  EXPECT_TRUE(m_window->ProfilesChanged);

  // A file that went away is named; the others are written.
  QFile::remove(Path(QStringLiteral("roast-1.json")));
  Edit([](TfrmEdit& d) { d.etbRating->SetValue(6); });
  ASSERT_EQ(m_messages.size(), 1);
  EXPECT_TRUE(m_messages[0].contains(QStringLiteral("roast-1.json")));
  auto doc = profile::LoadProfile(Path(QStringLiteral("roast-3.json"))).document;
  EXPECT_EQ(profile::ReadRating(*doc), 6);
}

}  // namespace
}  // namespace kavrilo::ui
