// The repair dialog, Optimize and the list of actions, offscreen: on their own with the
// answers given by the test, and opened from the main window on a temporary folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPdfWriter>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <cstring>

#include "ui/edit_dialog.h"
#include "ui/edit_event_dialog.h"
#include "ui/events_print.h"
#include "ui/events_window.h"
#include "ui/main_window.h"
#include "ui/reduce_files_dialog.h"
#include "ui/repair_dialog.h"
#include "ui/settings_dialog.h"
#include "ui/widgets/labelled_track_bar.h"
#include "widgets_test_support.h"

namespace kavrilo::ui {
namespace {

// Joins count copies of value with commas and no leading comma, so Repeat("6", 2) is "6,6" and a
// count of 0 gives an empty string.
std::string Repeat(const std::string& value, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += (out.empty() ? "" : ",") + value;
  return out;
}

// 2 samples per second, 100 recorded of a 61-second roast: 22 samples (11 s) missing. The
// recording started 5 degrees below the charge temperature: a late start.
std::string GappedProfile() {
  // At 2 samples per second, 61 seconds need 122 samples, and 122 is the length the evenly spread
  // repair stretches the 100 to. Power is 6 for the first 40 samples and 8 after, so the change
  // falls at 40 / 2 = 0:20, which the list of actions shows.
  return "{\"sampleRate\":2,\"totalRoastTime\":61,\"roastEndIndex\":100,"
         "\"beanChargeTemperature\":155,\"preheatTemperature\":200,\"ambient\":21,"
         "\"roastName\":\"Gapped\",\"indexFirstCrackStart\":80,\"beanTemperature\":[" +
         Repeat("150", 100) + "],\"beanDerivative\":[" + Repeat("5", 100) +
         "],\"inductionPowerSetting\":[" + Repeat("6", 40) + "," + Repeat("8", 60) +
         "],\"blowerSetting\":[" + Repeat("3", 100) + "],\"drumSpeedSetting\":[" +
         Repeat("5", 100) + "]}";
}

// 100 samples cover 50 seconds only at a rate of 2 per second. That is the rate the fixture uses,
// so its profile has no gap and shows no data notice.
std::string PlainProfile(int rate) {
  return "{\"sampleRate\":" + std::to_string(rate) +
         ",\"totalRoastTime\":50,\"roastEndIndex\":100,\"beanTemperature\":[" + Repeat("150", 100) +
         "],\"beanDerivative\":[" + Repeat("5", 100) + "]}";
}

// An ASSERT inside a void helper returns only from the helper: the failure is recorded, but the
// caller goes on without the file.
void Write(const QString& path, const std::string& text) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(text.data(), static_cast<qint64>(text.size()));
}

// Runs action once the next modal dialog's event loop runs.
void WhenShown(std::function<void()> action) {
  // With a zero timeout the action runs on the next pass of any event loop. Since each test opens
  // a modal dialog right after this call, that pass is the dialog's exec loop. The action must
  // close the dialog, or the test waits for ever.
  QTimer::singleShot(0, std::move(action));
}

class ConversionWindowsTest : public ::testing::Test {
 protected:
  // The folder holds a gapped profile, a complete one and a JSON file that is no profile at all,
  // and the window starts in it.
  void SetUp() override {
    m_folder = m_temp.filePath("roasts");
    ASSERT_TRUE(QDir().mkpath(m_folder));
    Write(QDir(m_folder).filePath("gapped.json"), GappedProfile());
    Write(QDir(m_folder).filePath("plain.json"), PlainProfile(2));
    Write(QDir(m_folder).filePath("notes.json"), "{\"shopping\":1}");
    m_store = std::make_unique<settings::TSettingsStore>(m_temp.filePath("Kavrilo.ini"));
    m_store->WriteString(QStringLiteral("Start"), QStringLiteral("StartFolder"), m_folder);
    m_store->WriteString(QStringLiteral("Start"), QStringLiteral("LastFile"),
                         QStringLiteral("/elsewhere/gone.json"));
    m_store->WriteBool(QStringLiteral("Start"), QStringLiteral("HarTjekketSA1Ext"), true);
    // The dialogs get the window as parent and are handed to it before FirstShow, so the window's
    // commands can open them.
    m_window = std::make_unique<TfrmKavrilo>(*m_store);
    m_repair = std::make_unique<TfrmRepair>(m_window.get());
    m_editEvent = std::make_unique<TfrmEditEvent>(m_window.get());
    m_events = std::make_unique<TfrmEvents>(*m_store, *m_editEvent, m_window.get());
    m_reduce = std::make_unique<TfrmReduceFiles>(m_window.get());
    m_edit = std::make_unique<TfrmEdit>(*m_store, m_window.get());
    m_settings = std::make_unique<TfrmIndstil>(*m_store, m_window.get());
    m_window->SetEditDialog(m_edit.get());
    m_window->SetSettingsDialog(m_settings.get());
    m_window->SetConversionWindows(m_repair.get(), m_reduce.get(), m_events.get());
    TCommandDialogs dialogs;
    // The window, the list of actions and Optimize report their messages into m_messages instead
    // of showing a box, so the tests can compare the texts.
    dialogs.message = [this](const browser::TChartMessage& m) { m_messages << m.text; };
    m_window->SetCommandDialogs(dialogs);
    m_events->message = [this](const profile::TUserMessage& m) { m_messages << m.text; };
    m_reduce->message = [this](const profile::TUserMessage& m) { m_messages << m.text; };
    m_window->FirstShow();
    m_window->show();
  }
  // Each dialog has the window as its Qt parent, and a parent deletes its children. Resetting the
  // dialogs first lets each remove itself from the window before the window is destroyed.
  void TearDown() override {
    m_settings.reset();
    m_reduce.reset();
    m_events.reset();
    m_editEvent.reset();
    m_edit.reset();
    m_repair.reset();
    m_window.reset();
  }

  // Each named file's row is selected whole. The data timer is then fired at once so that the
  // window's labels, menus and notice follow the new selection before the test reads them.
  void Select(const QStringList& names) {
    QItemSelectionModel* selection = m_window->List().selectionModel();
    selection->clearSelection();
    for (const QString& name : names)
      selection->select(m_window->Model().index(m_window->Model().List().FindRow(name, false), 0),
                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ASSERT_TRUE(testing::FireTimer(m_window->DataTimer()));
  }
  QString InFolder(const QString& name) const { return QDir(m_folder).filePath(name); }
  QStringList Files() const { return QDir(m_folder).entryList(QDir::Files, QDir::Name); }

  QTemporaryDir m_temp;
  QString m_folder;
  std::unique_ptr<settings::TSettingsStore> m_store;
  std::unique_ptr<TfrmKavrilo> m_window;
  std::unique_ptr<TfrmRepair> m_repair;
  std::unique_ptr<TfrmEditEvent> m_editEvent;
  std::unique_ptr<TfrmEvents> m_events;
  std::unique_ptr<TfrmReduceFiles> m_reduce;
  std::unique_ptr<TfrmIndstil> m_settings;
  std::unique_ptr<TfrmEdit> m_edit;
  QStringList m_messages;
};

TEST_F(ConversionWindowsTest, RepairFromTheNoticeWritesTheRepairedFileAndShowsIt) {
  Select({"gapped.json"});
  // A profile with missing samples shows the data notice on the main window and enables the repair
  // tools.
  EXPECT_TRUE(m_window->lblDatafejl->isVisibleTo(m_window.get()));
  EXPECT_TRUE(m_window->mnuRepairTools->isEnabled());
  bool proposedAtStart = false;
  QString explanation;
  WhenShown([&] {
    proposedAtStart = m_repair->optBeginning->isChecked() && !m_repair->optEvenly->isChecked();
    explanation = m_repair->lblExplanation->text();
    m_repair->optEvenly->click();  // the user's own choice wins
    m_repair->btnRepair->click();
  });
  // The notice acts on the release, so only a release is sent, at a point inside the label.
  QMouseEvent click(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  // sendEvent returns only after the repair dialog, opened by the click, has been closed by the
  // action above.
  QApplication::sendEvent(m_window->lblDatafejl, &click);
  // The recording started below the charge temperature, so the dialog proposes filling the gap at
  // the beginning.
  EXPECT_TRUE(proposedAtStart);
  EXPECT_TRUE(explanation.contains("0:11 are missing in this profile."))
      << explanation.toStdString();
  EXPECT_TRUE(explanation.contains("diffence of 5°C"));
  // The repaired copy is written beside the original with the suffix "-KVO", and the original
  // stays.
  EXPECT_EQ(Files(), QStringList({"gapped-KVO.json", "gapped.json", "notes.json", "plain.json"}));
  EXPECT_EQ(m_window->lblProfilSti->text(), InFolder("gapped-KVO.json"));
  EXPECT_GE(m_window->Model().List().FindRow("gapped-KVO.json", false), 0);
  EXPECT_FALSE(m_window->lblDatafejl->isVisibleTo(m_window.get()));
  // Evenly: the first crack moved from 80 to rnd(80 x 122 / 100) = 98.
  QFile repaired(InFolder("gapped-KVO.json"));
  ASSERT_TRUE(repaired.open(QIODevice::ReadOnly));
  EXPECT_TRUE(repaired.readAll().contains("\"indexFirstCrackStart\":98"));
}

TEST_F(ConversionWindowsTest, TheEditDialogsNoticeOpensTheRepairDialog) {
  Select({"gapped.json"});
  bool opened = false;
  WhenShown([&] {
    // The flag is read inside the modal loop, while the dialog is still open.
    opened = m_repair->isVisible();
    m_repair->btnCancel->click();
  });
  QMouseEvent click(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(m_edit->lblDataFejlE, &click);
  EXPECT_TRUE(opened);
}

TEST_F(ConversionWindowsTest, RepairNeedsOneProfileAndCancelChangesNothing) {
  // A dialog that opens all the same is closed, so that the test fails instead of waiting.
  bool opened = false;
  auto closeIfOpened = [&] {
    WhenShown([&] {
      if (m_repair->isVisible()) {
        opened = true;
        m_repair->reject();
      }
    });
  };
  // The first call is made with nothing selected.
  closeIfOpened();
  m_window->RepairClick();
  EXPECT_EQ(m_messages, QStringList({"Please select a roasting profile first."}));
  Select({"gapped.json", "plain.json"});
  m_messages.clear();
  closeIfOpened();
  m_window->RepairClick();
  // With two profiles selected, no dialog opened and only the message was given.
  EXPECT_FALSE(opened);
  EXPECT_EQ(m_messages,
            QStringList({"Several profiles selected. You must select one profile only."}));
  Select({"gapped.json"});
  WhenShown([&] { m_repair->btnCancel->click(); });
  m_window->RepairClick();
  // After Cancel the folder holds the same three files.
  EXPECT_EQ(Files(), QStringList({"gapped.json", "notes.json", "plain.json"}));
}

TEST_F(ConversionWindowsTest, OptimizeChecksItsChoiceThenConvertsTheFolder) {
  // The dialog keeps itself open on a missing folder or an empty selection.
  m_reduce->SetFolder(m_temp.filePath("absent"));
  m_reduce->optNewInFolder->setChecked(true);
  m_reduce->done(QDialog::Accepted);
  m_reduce->optNewHere->setChecked(true);
  m_reduce->done(QDialog::Accepted);
  EXPECT_EQ(m_messages, QStringList({"The specified destination folder " +
                                         m_temp.filePath("absent") + " doesn't exist.",
                                     "No roasting profile(s) selected."}));
  m_messages.clear();

  WhenShown([&] {
    // Inside the modal loop: one sample per second, every file in the folder, written beside the
    // originals.
    m_reduce->etbSamplerate->SetValue(1);
    m_reduce->optAllFiles->click();
    m_reduce->optNewHere->click();
    m_reduce->btnOK->click();
  });
  m_window->OptimizeClick();
  // Both profiles get an "-SA1" copy, and notes.json, which is no profile, gets none.
  EXPECT_EQ(Files(), QStringList({"gapped-SA1.json", "gapped.json", "notes.json", "plain-SA1.json",
                                  "plain.json"}));
  EXPECT_GE(m_window->Model().List().FindRow("plain-SA1.json", false), 0);
  // The destination folder set before the two refusals is the one kept in the settings.
  EXPECT_EQ(m_store->ReadString(QStringLiteral("Start"), QStringLiteral("ReduceFolder"), {}),
            m_temp.filePath("absent"));
}

TEST_F(ConversionWindowsTest, ListOfActionsShowsEditsAndPrints) {
  Select({"gapped.json"});
  m_store->WriteBool(QStringLiteral("Start"), QStringLiteral("ChoseTiOrBT"), false);
  TEventsInput input{InFolder("gapped.json"), "Gapped", m_folder, settings::TUserSettings()};
  ASSERT_TRUE(m_events->Prepare(TEventsMode::List, input));
  EXPECT_EQ(m_events->windowTitle(), "List of actions");
  EXPECT_EQ(m_events->btnCreate->text(), "Cre&ate playback profile");
  EXPECT_FALSE(m_events->panSide->isVisibleTo(m_events.get()));
  QTreeWidget* list = m_events->lwEvents;
  // The three rows are the start, the change of power at 0:20 and the dump at the roast's end.
  ASSERT_EQ(list->topLevelItemCount(), 3);
  // Joins the cells of columns 1 to 5 of a row with "|"; column 0 holds the time-or-temperature
  // check box.
  auto row = [&](int i) {
    QStringList cells;
    for (int c = 1; c < 6; ++c) cells << list->topLevelItem(i)->text(c);
    return cells.join('|').toStdString();
  };
  // The first row carries the starting power, fan and drum settings from the recording's first
  // samples.
  EXPECT_EQ(row(0), "0:00|0°C|P 6|F 3|D 5");
  EXPECT_EQ(row(1), "0:20|150°C|P 8||");
  // The dump falls at 1:01, the 61 seconds of totalRoastTime.
  EXPECT_EQ(row(2), "1:01|150°C|DUMP||");
  EXPECT_EQ(m_events->cmbPreheat->currentText(), "200");
  EXPECT_EQ(m_events->lblAmbient->text(), "AT: 21°C");
  // Column 0 has width 0, so the check boxes stay hidden until time-or-temperature is switched on.
  EXPECT_EQ(list->columnWidth(0), 0);
  {
    // A room never entered is "-", not 0 °C (32 °F); an older recording keeps it in
    // "ambientTemp", in the owner's Fahrenheit.
    const struct {
      const char* from;
      const char* to;
      const char* shown;
    } rooms[] = {{"\"ambient\":21,", "", "AT: -"},
                 {"\"ambient\":21,", "\"ambient\":0,\"ambientTemp\":\"68\",", "AT: 20°C"}};
    for (const auto& room : rooms) {
      SCOPED_TRACE(room.shown);
      std::string text = GappedProfile();
      // The ambient entry is either removed or replaced with a 0 and an older "ambientTemp" text
      // field.
      text.replace(text.find(room.from), std::strlen(room.from), room.to);
      Write(QDir(m_folder).filePath("room.json"), text);
      TEventsInput other{InFolder("room.json"), "Room", m_folder, settings::TUserSettings()};
      ASSERT_TRUE(m_events->Prepare(TEventsMode::List, other));
      EXPECT_EQ(m_events->lblAmbient->text(), QString::fromUtf8(room.shown));
    }
    // The gapped profile is loaded again, so the steps below work on it and not on room.json.
    ASSERT_TRUE(m_events->Prepare(TEventsMode::List, input));
  }

  // Time or temperature: a checked row shows only its temperature.
  m_events->chkTimeOrTemp->setChecked(true);
  EXPECT_EQ(list->columnWidth(0), 35);
  // An unchecked row shows only its time; the checked row below shows only its temperature.
  EXPECT_EQ(row(1), "0:20||P 8||");
  list->topLevelItem(1)->setCheckState(0, Qt::Checked);
  EXPECT_EQ(row(1), "|150°C|P 8||");

  // Insert after the first row: the midpoint is proposed.
  m_events->askRow = [](const conversions::TRowEditForm& form, conversions::TRowEditMode) {
    EXPECT_EQ(form.seconds, 10);
    return std::optional<conversions::TRowEditChoice>({12, QString("151"), "", "F 5", ""});
  };
  m_events->SelectRow(0);
  m_events->InsertRow();
  ASSERT_EQ(list->topLevelItemCount(), 4);
  EXPECT_EQ(m_events->Rows()[1].seconds, 12);
  EXPECT_EQ(m_events->Rows()[1].fan, "F 5");
  // The inserted row becomes the selection, and a row in the middle can be deleted.
  EXPECT_EQ(m_events->SelectedRow(), 1);
  EXPECT_TRUE(m_events->btnDeleteEvent->isEnabled());
  // The last row, the dump, can neither be deleted nor have a row inserted after it.
  m_events->SelectRow(3);
  EXPECT_FALSE(m_events->btnDeleteEvent->isEnabled());
  EXPECT_FALSE(m_events->btnInsertEvent->isEnabled());

  // Printed landscape to a PDF.
  const QString pdf = m_temp.filePath("actions.pdf");
  bool landscape = false;
  // The print hook stands where the print dialog would be: it records the orientation the list
  // chose and sends the output to a PDF file.
  m_events->print = [&](QPrinter& printer) {
    landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    return true;
  };
  m_events->PrintList();
  EXPECT_TRUE(landscape);
  QFile printed(pdf);
  ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
  // A PDF file begins with these five bytes.
  EXPECT_TRUE(printed.read(5) == "%PDF-");

  // Creation in list mode writes beside the profile and reports it; the row shown by its
  // temperature plays at its own time.
  ASSERT_TRUE(m_events->CreatePlaybackProfile());
  EXPECT_TRUE(m_messages.last().startsWith("Kavrilo has created a new profile with \"-KVP\""));
  EXPECT_TRUE(QFile::exists(InFolder("gapped-KVP.json")));
  EXPECT_EQ(m_window->lblProfilSti->text(), InFolder("gapped-KVP.json"));
}

TEST_F(ConversionWindowsTest, CreationModeWritesToThePlaybackFolder) {
  Select({"plain.json"});
  // A single selected profile enables and shows the playback button.
  EXPECT_TRUE(m_window->btnPlayback->isEnabled());
  EXPECT_TRUE(m_window->btnPlayback->isVisibleTo(m_window.get()));
  const QString target = m_temp.filePath("playback");
  ASSERT_TRUE(QDir().mkpath(target));
  // Inside the modal loop, the dialog is in its creation mode with the side panel, column 2 hidden
  // and the profile's sample rate shown.
  WhenShown([&] {
    EXPECT_EQ(m_events->windowTitle(), "Create playback profile");
    EXPECT_TRUE(m_events->panSide->isVisibleTo(m_events.get()));
    EXPECT_TRUE(m_events->lwEvents->isColumnHidden(2));
    EXPECT_EQ(m_events->lblSampleRate->text(), "Sample rate:     2 /sec.");
    m_events->txbPlaybackFolder->setText(target);
    m_events->btnCreate->click();
  });
  m_window->CreatePlaybackClick();
  EXPECT_TRUE(QFile::exists(QDir(target).filePath("plain-KVP.json")));
  // After creation the window moves to the playback folder, and that folder is kept in the
  // settings.
  EXPECT_EQ(m_window->CurrentFolder(), target);
  EXPECT_EQ(m_store->ReadString(QStringLiteral("Start"), QStringLiteral("PlaybackFolder"), {}),
            target);
  // A folder that is gone: the failure is shown with its reason and the window stays.
  m_events->txbPlaybackFolder->setText(m_temp.filePath("gone"));
  // The window closed after the first creation, so it is prepared again before the second try.
  Select({"plain.json"});
  TEventsInput input{InFolder("plain.json"), "", m_folder, settings::TUserSettings()};
  ASSERT_TRUE(m_events->Prepare(TEventsMode::Create, input));
  m_events->txbPlaybackFolder->setText(m_temp.filePath("gone"));
  EXPECT_FALSE(m_events->CreatePlaybackProfile());
  EXPECT_TRUE(m_messages.last().startsWith("Creattion did not succed.\n\n"));
  // The message names the file that could not be written.
  EXPECT_TRUE(m_messages.last().contains("plain-KVP.json"));
}

TEST(EditEventDialog, RefusesATimeOutsideItsNeighboursAndStaysOpen) {
  TfrmEditEvent dialog;
  QStringList messages;
  dialog.message = [&](const profile::TUserMessage& m) { messages << m.caption; };
  conversions::TRowEditForm form;
  form.seconds = 90;
  form.timeEnabled = true;
  // The neighbours allow times between 60 and 120 seconds; the row starts at 90, shown as 1:30.
  form.previousLimit = 60;
  form.nextLimit = 120;
  form.choicesEnabled = true;
  dialog.Prepare(form, conversions::TRowEditMode::Insert, true);
  EXPECT_EQ(dialog.windowTitle(), "Insert action");
  EXPECT_EQ(dialog.dtpTime->time(), QTime(0, 1, 30));
  dialog.show();
  // 2:00 is the next neighbour's time itself; it is refused and the dialog stays open.
  dialog.dtpTime->setTime(QTime(0, 2, 0));
  dialog.cmbPower->setCurrentText("P 4");
  dialog.done(QDialog::Accepted);
  EXPECT_EQ(messages, QStringList({"Invalid time"}));
  EXPECT_TRUE(dialog.isVisible());
  dialog.dtpTime->setTime(QTime(0, 1, 45));
  // Index 0 of the power list leaves no event chosen, which is refused even though the time is now
  // valid.
  dialog.cmbPower->setCurrentIndex(0);
  dialog.done(QDialog::Accepted);
  EXPECT_EQ(messages, QStringList({"Invalid time", "No event chosen"}));
  dialog.cmbFan->setCurrentText("F 7");
  // With a fan setting the dialog closes, and the empty bean temperature comes back as "0".
  dialog.txtBeanTemp->clear();
  dialog.done(QDialog::Accepted);
  EXPECT_FALSE(dialog.isVisible());
  const conversions::TRowEditChoice choice = dialog.Choice();
  EXPECT_EQ(choice.seconds, 105);
  EXPECT_EQ(choice.fan, "F 7");
  EXPECT_EQ(choice.beanDigits, QString("0"));
}

TEST(PrintActions, StartsANewPageWithItsHeaderWhenTheRowsFillOne) {
  TActionsPrintout out;
  out.title = "Roast";
  out.preheatLine = "Preheat: 200°C    AT: 21°C";
  out.columns = {{"Time", 70, Qt::AlignRight}, {"Power", 70, Qt::AlignHCenter}};
  for (int rows : {3, 40}) {
    SCOPED_TRACE(rows);
    // 3 rows must fit on one page, and 40 must not.
    out.rows.assign(static_cast<std::size_t>(rows), QStringList{"1:00", "P 5"});
    // A landscape page of 1123 x 794 pixels at 96 per inch.
    QImage page(1123, 794, QImage::Format_RGB32);
    page.fill(Qt::white);
    int breaks = 0;
    // The callback runs once for each page break, so the page count is always one more than the
    // breaks.
    const int pages = PrintActions(
        page, [&] { ++breaks; }, out);
    EXPECT_EQ(pages, breaks + 1);
    if (rows == 3)
      EXPECT_EQ(pages, 1);
    else
      EXPECT_GT(pages, 1);
  }
}

}  // namespace
}  // namespace kavrilo::ui
