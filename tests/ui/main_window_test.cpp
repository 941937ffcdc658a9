// The main window as a user meets it, offscreen: start-up from the settings, deferred drawing
// of the selection, the settings dialog, closing, and the single running instance.
#include "ui/main_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QWindow>

#include "app/application_identity.h"
#include "app/single_instance.h"
#include "browser/profile_row.h"
#include "samplegen/samplegen.h"
#include "ui/chart_widget.h"
#include "ui/settings_dialog.h"
#include "widgets_test_support.h"

// Readable failures for texts.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace kavrilo::ui {
namespace {

// Each test gets a fresh temporary folder with a roasts subfolder of generated profiles and its
// own settings file. Tests write the settings they need into m_store before calling Start, because
// the window reads them while it starts.
class MainWindowTest : public ::testing::Test {
 protected:
  // An ASSERT in SetUp ends the test before its body runs when the temporary folder or the sample
  // files cannot be made.
  void SetUp() override {
    ASSERT_TRUE(m_temp.isValid());
    m_folder = m_temp.filePath(QStringLiteral("roasts"));
    std::vector<samplegen::TSampleFile> files = samplegen::VariedFolder(5, 3);
    // Each generated file is renamed roast-1.json, roast-2.json and so on, and given the roast
    // name "Roast N". Tests can then find a row by file name and recognise the drawn profile by a
    // chart title starting "Roast N ".
    for (std::size_t i = 0; i < files.size(); ++i) {
      files[i].fileName = QStringLiteral("roast-%1.json").arg(i + 1).toStdString();
      // Every fixture file is written at 2 samples per second; only
      // OneTimeCheckMarksFilesOfOneSamplePerSecond adds a file at 1.
      files[i].options.sampleRate = 2;
      files[i].options.roastName = "Roast " + std::to_string(i + 1);
    }
    ASSERT_TRUE(samplegen::WriteSampleFiles(m_folder.toStdString(), files));
    // The ini file sits inside the temporary folder, so nothing one test writes reaches another,
    // and it is removed with the folder.
    m_store =
        std::make_unique<settings::TSettingsStore>(m_temp.filePath(QStringLiteral("Kavrilo.ini")));
  }

  // The windows as the program creates them, the main window first.
  void Start() {
    // The dialog takes the window as its Qt parent, so the window must exist first; the dialog is
    // handed over before FirstShow and show.
    m_window = std::make_unique<TfrmKavrilo>(*m_store);
    m_dialog = std::make_unique<TfrmIndstil>(*m_store, m_window.get());
    m_window->SetSettingsDialog(m_dialog.get());
    m_window->FirstShow();
    m_window->show();
  }

  // Clears the selection, then selects each listed row whole; an empty list leaves nothing
  // selected. Changes go through the selection model, so they start the window's selection timer
  // rather than drawing at once.
  void SelectRows(const std::vector<int>& rows) {
    QItemSelectionModel* selection = m_window->List().selectionModel();
    selection->clearSelection();
    for (int row : rows)
      selection->select(m_window->Model().index(row, 0),
                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }

  // The selection timer was started and, fired now, drew the selection once.
  bool WaitForDraw(int before) {
    // A caller that waits twice passes the count reached after the first wait, e.g. before + 1, so
    // only a new drawing satisfies it. A timer still active after firing would mean another
    // drawing is pending, and the check fails.
    return testing::FireTimer(m_window->DataTimer()) && !m_window->DataTimer().isActive() &&
           m_window->DrawCount() > before;
  }

  // Holds the sample folders and the ini file; everything in it is removed when the test ends.
  QTemporaryDir m_temp;
  QString m_folder;
  std::unique_ptr<settings::TSettingsStore> m_store;
  std::unique_ptr<TfrmKavrilo> m_window;
  // Declared after m_window so it is destroyed first. The dialog is a Qt child of the window, and
  // destroying the window first would delete the dialog through its parent before this unique_ptr
  // deleted it again.
  std::unique_ptr<TfrmIndstil> m_dialog;
};

TEST_F(MainWindowTest, StartsInTheSavedFolderWithTheLastProfile) {
  m_store->WriteString(QStringLiteral("Start"), QStringLiteral("StartFolder"), m_folder);
  // The stored last file lies in another folder and differs in case from roast-3.json. Yet
  // roast-3.json of the start folder is drawn, so the match uses only the file name and ignores
  // case.
  m_store->WriteString(QStringLiteral("Start"), QStringLiteral("LastFile"),
                       QStringLiteral("/elsewhere/ROAST-3.JSON"));
  m_store->WriteInteger(QStringLiteral("Start"), QStringLiteral("ProfilWidth"), 200);
  m_store->WriteInteger(QStringLiteral("Start"), QStringLiteral("PKol5"), 90);
  Start();
  EXPECT_EQ(m_window->Model().rowCount(), 5);
  EXPECT_EQ(m_window->windowTitle(), QStringLiteral("Kavrilo         | 5 profiles in roasts"));
  // Columns 4 to 6 stay hidden even though a width is stored under PKol5.
  for (int c : {4, 5, 6}) EXPECT_TRUE(m_window->List().isColumnHidden(c));
  ASSERT_TRUE(WaitForDraw(0));
  EXPECT_TRUE(m_window->Chart().Chart().Title().startsWith(QStringLiteral("Roast 3 ")));
  EXPECT_EQ(m_window->lblProfilSti->text(),
            QDir(m_folder).filePath(QStringLiteral("roast-3.json")));
  // Under default settings the button reads "&Full ROR"; SettingsDialogAppliesOrRestores shows it
  // turning into "A&veraged ROR" once chkShowAvROR is unchecked.
  EXPECT_EQ(m_window->btnAvROR->text(), QStringLiteral("&Full ROR"));
  EXPECT_GE(m_window->width(), 940);
}

TEST_F(MainWindowTest, FirstRunDrawsTheFirstBundledSample) {
  // The stored start folder does not exist, so the window falls back to the folder named by
  // KAVRILO_SAMPLES.
  m_store->WriteString(QStringLiteral("Start"), QStringLiteral("StartFolder"),
                       m_temp.filePath(QStringLiteral("gone")));
  Start();
  // Both sides go through canonicalPath, so a relative or linked spelling of the samples folder
  // still compares equal.
  EXPECT_EQ(QDir(m_window->CurrentFolder()).canonicalPath(),
            QDir(QStringLiteral(KAVRILO_SAMPLES)).canonicalPath());
  EXPECT_GT(m_window->Model().rowCount(), 3);
  // No last file: the first profile of the list is drawn, not an empty chart.
  ASSERT_TRUE(WaitForDraw(0));
  // Only the file name is compared, which holds wherever the samples folder lies.
  EXPECT_EQ(QFileInfo(m_window->lblProfilSti->text()).fileName(),
            QStringLiteral("Brazil Cerrado dark.json"));
  // One profile in the chart and exactly row 0 selected show that the fallback draws the top row,
  // not the whole list.
  EXPECT_EQ(m_window->Composer().State().chartProfileCount, 1);
  ASSERT_EQ(m_window->List().selectionModel()->selectedRows().size(), 1);
  EXPECT_EQ(m_window->List().selectionModel()->selectedRows()[0].row(), 0);
}

// The file names of the list's rows, top to bottom.
QStringList RowFiles(TfrmKavrilo& window) {
  QStringList names;
  // Walks the rows in the model's list order, the order the user sees, and takes the colFileName
  // text of each.
  for (const browser::TProfileRow& row : window.Model().List().Rows())
    names.append(row.Text(browser::colFileName));
  return names;
}

void ClickHeader(QTreeView& list, int column) {
  QHeaderView* header = list.header();
  // Clicks 5 pixels right of the section's left edge, halfway down, on the header's viewport,
  // which is where the header receives mouse input. The click therefore sorts as a user's would.
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                    QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
}

TEST_F(MainWindowTest, ListKeepsTheChosenOrderThroughRefreshFolderChangeAndRestart) {
  // Written in an order that is not the names' order; weights in yet another order.
  const QString folder = m_temp.filePath(QStringLiteral("mixed"));
  // Names are written f, b, d, a, e, c, with weights in grams.
  const std::vector<std::pair<const char*, int>> written = {{"f.json", 350}, {"b.json", 300},
                                                            {"d.json", 900}, {"a.json", 490},
                                                            {"e.json", 410}, {"c.json", 800}};
  std::vector<samplegen::TSampleFile> files;
  for (const auto& [name, grams] : written) {
    samplegen::TSampleFile file;
    file.fileName = name;
    file.options.weightGreen = grams;
    files.push_back(file);
  }
  ASSERT_TRUE(samplegen::WriteSampleFiles(folder.toStdString(), files));
  m_store->WriteString(QStringLiteral("Start"), QStringLiteral("StartFolder"), folder);
  Start();
  QHeaderView* header = m_window->List().header();
  // Although the files were written in another order, the list starts sorted by file name
  // ascending, and the indicator is shown on that column.
  EXPECT_EQ(RowFiles(*m_window),
            (QStringList{"a.json", "b.json", "c.json", "d.json", "e.json", "f.json"}));
  EXPECT_TRUE(header->isSortIndicatorShown());
  EXPECT_EQ(header->sortIndicatorSection(), browser::colFileName);
  EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);

  // "Weight" twice: another column keeps the direction, the same one reverses it.
  const QStringList heaviestFirst = {"d.json", "c.json", "a.json", "e.json", "f.json", "b.json"};
  // The first click moves sorting to colWeight but keeps the ascending direction the file-name
  // column had.
  ClickHeader(m_window->List(), browser::colWeight);
  EXPECT_EQ(header->sortIndicatorSection(), browser::colWeight);
  EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
  ClickHeader(m_window->List(), browser::colWeight);
  EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
  EXPECT_EQ(RowFiles(*m_window), heaviestFirst);

  // Refresh reads the folder again; the rows must come back in weight order, not in the file-name
  // order of a first start.
  m_window->mnuUpdateClick();
  EXPECT_EQ(RowFiles(*m_window), heaviestFirst) << "after F5";
  // Switching to the fixture's roasts folder and back rebuilds the list from disk with the same
  // sort still in force.
  m_window->SetFolder(m_folder);
  m_window->SetFolder(folder);
  EXPECT_EQ(RowFiles(*m_window), heaviestFirst) << "after a change of folder";

  // Close writes the settings, and both windows are destroyed, the dialog first. Start then builds
  // them again from the same store, so only what close wrote can restore the sort column and
  // direction.
  m_window->close();
  m_dialog.reset();
  m_window.reset();
  Start();
  EXPECT_EQ(RowFiles(*m_window), heaviestFirst) << "after a restart";
  EXPECT_EQ(m_window->List().header()->sortIndicatorSection(), browser::colWeight);
  EXPECT_EQ(m_window->List().header()->sortIndicatorOrder(), Qt::DescendingOrder);
}

TEST_F(MainWindowTest, NameColumnTakesTheWidthTheOthersLeave) {
  m_store->WriteString(QStringLiteral("Start"), QStringLiteral("StartFolder"), m_folder);
  // A width stored for column 3 under PKol3 replaces its default.
  m_store->WriteInteger(QStringLiteral("Start"), QStringLiteral("PKol3"), 44);
  Start();
  QTreeView& list = m_window->List();
  // Columns 0 and 2 keep fixed widths of 112 and 50 pixels.
  EXPECT_EQ(list.columnWidth(0), 112);
  EXPECT_EQ(list.columnWidth(2), 50);
  EXPECT_EQ(list.columnWidth(3), 44) << "a stored width";
  // Column 1 takes what the viewport leaves: a viewport 500 wide gives 500 - 112 - 50 - 44 = 294.
  // Requiring more than 100 makes sure the name column really receives room.
  const int rest = list.viewport()->width() - 112 - 50 - 44;
  ASSERT_GT(rest, 100);
  EXPECT_EQ(list.columnWidth(1), rest);
  // A wider window gives the room to the names.
  m_window->resize(m_window->width() + 200, m_window->height());
  // Lets the resize reach the list and its header before the widths are read again.
  QCoreApplication::processEvents();
  EXPECT_EQ(list.columnWidth(1), list.viewport()->width() - 112 - 50 - 44);
}

TEST_F(MainWindowTest, FolderWithoutProfilesSaysSoAndShowsNoProfile) {
  m_store->WriteString(QStringLiteral("Start"), QStringLiteral("StartFolder"), m_folder);
  m_store->WriteString(QStringLiteral("Start"), QStringLiteral("LastFile"),
                       QDir(m_folder).filePath(QStringLiteral("roast-2.json")));
  Start();
  // With roast-2.json drawn, the no-profiles note exists but is hidden.
  ASSERT_TRUE(WaitForDraw(0));
  auto* note = m_window->findChild<QLabel*>(QStringLiteral("lblNoProfiles"));
  ASSERT_NE(note, nullptr);
  EXPECT_TRUE(note->isHidden());

  const QString empty = m_temp.filePath(QStringLiteral("empty"));
  ASSERT_TRUE(QDir().mkpath(empty));
  // In an empty folder the title counts 0 and the note shows. The chart holds no profile and
  // returns to its default title, and the path label is cleared.
  m_window->SetFolder(empty);
  EXPECT_EQ(m_window->windowTitle(), QStringLiteral("Kavrilo         | 0 profiles in empty"));
  EXPECT_FALSE(note->isHidden());
  EXPECT_EQ(note->text(), QStringLiteral("This folder holds no roast profiles."));
  EXPECT_EQ(m_window->Composer().State().chartProfileCount, 0);
  EXPECT_EQ(m_window->Chart().Chart().Title(), QStringLiteral("Roasting profile"));
  EXPECT_TRUE(m_window->lblProfilSti->text().isEmpty());

  // Returning to a folder with profiles hides the note again.
  m_window->SetFolder(m_folder);
  EXPECT_TRUE(note->isHidden());
}

// Whether any two of the buttons overlap, or one is narrower than its caption needs.
QStringList CrowdedButtons(const QWidget& window) {
  // Collects one text per problem, naming buttons by caption. "X squeezed" means smaller than its
  // size hint in either direction, "X cut off" means reaching outside the window's rectangle, and
  // "X on Y" means the two overlap.
  QStringList problems;
  // Buttons count as shown when visible relative to the window, so a button inside a hidden
  // container is skipped.
  QList<const QPushButton*> shown;
  for (const QPushButton* b : window.findChildren<QPushButton*>())
    if (b->isVisibleTo(&window)) shown.append(b);
  for (int i = 0; i < shown.size(); ++i) {
    // Each rectangle is mapped into window coordinates, so buttons placed in different layouts can
    // be compared.
    const QRect a(shown[i]->mapTo(&window, QPoint(0, 0)), shown[i]->size());
    if (shown[i]->width() < shown[i]->sizeHint().width() ||
        shown[i]->height() < shown[i]->sizeHint().height())
      problems.append(shown[i]->text() + QStringLiteral(" squeezed"));
    if (!window.rect().contains(a)) problems.append(shown[i]->text() + QStringLiteral(" cut off"));
    // Starting j at i + 1 checks each pair once, so one overlap gives one entry.
    for (int j = i + 1; j < shown.size(); ++j) {
      const QRect b(shown[j]->mapTo(&window, QPoint(0, 0)), shown[j]->size());
      if (a.intersects(b))
        problems.append(shown[i]->text() + QStringLiteral(" on ") + shown[j]->text());
    }
  }
  return problems;
}

TEST_F(MainWindowTest, SmallestWindowKeepsEveryButtonReadable) {
  m_store->WriteString(QStringLiteral("Start"), QStringLiteral("StartFolder"), m_folder);
  // A stored size of 400 by 300 is smaller than the window accepts; start-up raises it to at least
  // 940 by 600.
  m_store->WriteInteger(QStringLiteral("Start"), QStringLiteral("Width"), 400);
  m_store->WriteInteger(QStringLiteral("Start"), QStringLiteral("Height"), 300);
  Start();
  ASSERT_TRUE(WaitForDraw(0));
  EXPECT_GE(m_window->width(), 940);
  EXPECT_GE(m_window->height(), 600);
  // Without a window manager nothing holds the window to its minimum but the window itself.
  m_window->windowHandle()->resize(300, 200);
  // Waits up to two seconds for the window to settle at exactly its minimum size, and prints the
  // size reached on failure.
  EXPECT_TRUE(QTest::qWaitFor([&] { return m_window->size() == m_window->minimumSize(); }, 2000))
      << m_window->width() << " x " << m_window->height();
  // An empty list means no button at the minimum size is squeezed, cut off or overlapping.
  EXPECT_EQ(CrowdedButtons(*m_window), QStringList());
}

TEST_F(MainWindowTest, OneTimeCheckMarksFilesOfOneSamplePerSecond) {
  samplegen::TSampleFile one;
  one.fileName = "slow.json";
  one.options.sampleRate = 1;
  // A single extra file at one sample per second joins the fixture's files.
  ASSERT_TRUE(samplegen::WriteSampleFiles(m_folder.toStdString(), {one}));
  m_store->WriteString(QStringLiteral("Start"), QStringLiteral("StartFolder"), m_folder);
  Start();
  // After start, slow-SA1.json exists in the folder, and the store records HarTjekketSA1Ext as
  // true.
  EXPECT_TRUE(QFile::exists(QDir(m_folder).filePath(QStringLiteral("slow-SA1.json"))));
  EXPECT_TRUE(
      m_store->ReadBool(QStringLiteral("Start"), QStringLiteral("HarTjekketSA1Ext"), false));
}

TEST_F(MainWindowTest, BurstOfSelectionsDrawsOnceAndAtMostThree) {
  m_store->WriteString(QStringLiteral("Start"), QStringLiteral("StartFolder"), m_folder);
  Start();
  const int before = m_window->DrawCount();
  // Counts SelectionDrawn emissions; the first argument of each is the number of profiles drawn.
  QSignalSpy drawn(m_window.get(), &TfrmKavrilo::SelectionDrawn);
  for (int k = 0; k < 5; ++k) {
    SelectRows({k});
    QCoreApplication::processEvents();  // events between the changes, but no time for the timer
  }
  // Five rows are selected last, and only this final selection is drawn, once.
  SelectRows({0, 1, 2, 3, 4});
  ASSERT_TRUE(WaitForDraw(before));
  EXPECT_EQ(m_window->DrawCount(), before + 1);  // and no second drawing is pending
  ASSERT_EQ(drawn.count(), 1);
  // Five rows are selected but three are drawn, and lblInfo names the maximum of 3.
  EXPECT_EQ(drawn.takeFirst().at(0).toInt(), 3);
  EXPECT_EQ(m_window->Composer().State().chartProfileCount, 3);
  EXPECT_FALSE(m_window->lblInfo->isHidden());
  EXPECT_TRUE(m_window->lblInfo->text().startsWith(QStringLiteral("The maximum of 3 profiles")));

  // Two rows, under the cap: both are drawn and the notice hides.
  SelectRows({1, 3});
  // before + 1 is the count after the first drawing, so this waits for a second one.
  ASSERT_TRUE(WaitForDraw(before + 1));
  EXPECT_TRUE(m_window->lblInfo->isHidden());
  EXPECT_EQ(m_window->Composer().State().chartProfileCount, 2);
}

TEST_F(MainWindowTest, ZoomStaysOnlyWhenKeptAndAlignmentDrawsTheSameRoastsAgain) {
  m_store->WriteString(QStringLiteral("Start"), QStringLiteral("StartFolder"), m_folder);
  Start();
  chart::TNiceChart& chart = m_window->Chart().Chart();
  // Zoom is set on the x axis only; nullopt leaves the y range as it is.
  const chart::Interval minutes{120, 240};
  int before = m_window->DrawCount();
  SelectRows({2});
  ASSERT_TRUE(WaitForDraw(before));
  chart.SetZoomRanges(minutes, std::nullopt);
  before = m_window->DrawCount();
  SelectRows({1});
  ASSERT_TRUE(WaitForDraw(before));
  // Without mnuKeepZoom, drawing another profile drops the zoom.
  EXPECT_FALSE(chart.Zoomed()) << "another profile shows whole";

  ASSERT_TRUE(m_window->mnuKeepZoom);
  // With mnuKeepZoom checked, the zoom survives a change to two other profiles.
  m_window->mnuKeepZoom->setChecked(true);
  chart.SetZoomRanges(minutes, std::nullopt);
  before = m_window->DrawCount();
  SelectRows({0, 2});
  ASSERT_TRUE(WaitForDraw(before));
  EXPECT_EQ(chart.ZoomX(), minutes);

  QStringList choices;
  for (QAction* a : m_window->mnuAlignOn->actions()) choices << a->text();
  // The align menu offers three points in this order; index 2 is first crack.
  EXPECT_EQ(choices, QStringList({"Charge", "Yellowing", "First crack start"}));
  const QStringList drawn = m_window->Composer().State().chartFiles;
  ASSERT_EQ(drawn.size(), 2);
  // Choosing first crack redraws the same two files. It also writes the choice to the composer,
  // the store and the dialog's combo, keeping all three in step.
  m_window->mnuAlignOn->actions().at(2)->trigger();
  EXPECT_EQ(m_window->Composer().State().chartFiles, drawn);
  EXPECT_EQ(m_window->Composer().State().chartProfileCount, 2);
  EXPECT_EQ(m_window->Composer().Settings().alignOn, settings::TAlignOn::FirstCrack);
  EXPECT_EQ(settings::ReadUserSettings(*m_store).alignOn, settings::TAlignOn::FirstCrack);
  EXPECT_EQ(m_dialog->cmbAlignOn->currentIndex(), 2);
  EXPECT_EQ(chart.ZoomX(), minutes) << "the same roasts keep the zoom";

  // The smoothing window from the settings dialog: stored, and the averaged curve drawn as
  // the slope, point by point, instead of the spline through the 15-second means.
  QStringList windows;
  for (int i = 0; i < m_dialog->cmbRorSmoothing->count(); ++i)
    windows << m_dialog->cmbRorSmoothing->itemText(i);
  EXPECT_EQ(windows, QStringList({"As recorded", "10 seconds", "20 seconds", "30 seconds",
                                  "45 seconds", "60 seconds"}));
  // Index 3 is "30 seconds"; accepting stores the seconds, 30, not the index.
  m_dialog->cmbRorSmoothing->setCurrentIndex(3);
  m_dialog->accept();
  EXPECT_EQ(m_store->ReadInteger(QStringLiteral("Settings"), QStringLiteral("RorSmoothing"), 0),
            30);
  EXPECT_EQ(m_window->Composer().Settings().rorSmoothing, 30);
  // The first ROR series of the redrawn chart is titled "ROR av." and is drawn as a plain line.
  const int ror = m_window->Composer().State().firstRorSeries;
  ASSERT_GE(ror, 0);
  EXPECT_EQ(chart.Series(ror).Title(), QStringLiteral("ROR av."));
  EXPECT_EQ(chart.Series(ror).Kind(), chart::skLine);
}

TEST_F(MainWindowTest, SettingsDialogAppliesOrRestores) {
  m_store->WriteString(QStringLiteral("Start"), QStringLiteral("StartFolder"), m_folder);
  Start();
  SelectRows({0});
  ASSERT_TRUE(WaitForDraw(0));
  const int drawsBefore = m_window->Chart().Chart().SeriesCount();
  (void)drawsBefore;

  // Cancel puts the stored values back.
  m_dialog->cmbTemp->setCurrentIndex(1);
  // Reject puts the combo back to the stored index 0, and the chart keeps its fixed y axis of 250.
  m_dialog->reject();
  EXPECT_EQ(m_dialog->cmbTemp->currentIndex(), 0);
  EXPECT_EQ(m_window->Chart().Chart().FixedYAxis(), 250);

  // OK with another temperature and weight unit and the full ROR.
  m_dialog->cmbTemp->setCurrentIndex(1);
  m_dialog->cmbWeight->setCurrentIndex(1);
  m_dialog->chkShowAvROR->setChecked(false);
  m_dialog->accept();
  EXPECT_EQ(m_window->Chart().Chart().FixedYAxis(), 480);
  EXPECT_EQ(m_window->Chart().Chart().AxisYTitle(), QStringLiteral("Temperature °F"));
  EXPECT_EQ(m_window->btnAvROR->text(), QStringLiteral("A&veraged ROR"));
  // The weight column of row 0 now ends in oz.
  EXPECT_TRUE(m_window->Model()
                  .data(m_window->Model().index(0, 2))
                  .toString()
                  .endsWith(QStringLiteral("oz")));
  EXPECT_EQ(m_store->ReadInteger(QStringLiteral("Settings"), QStringLiteral("TempUnit"), 0), 1);
  bool fullRor = false;
  // Scans every series for one titled "ROR full", expected after the redraw with chkShowAvROR
  // unchecked.
  for (int i = 0; i < m_window->Chart().Chart().SeriesCount(); ++i)
    fullRor |= m_window->Chart().Chart().Series(i).Title() == QStringLiteral("ROR full");
  EXPECT_TRUE(fullRor) << "the current profile is drawn again with the new settings";

  // Only the missing-data threshold: saved, nothing redrawn.
  const QString title = m_window->Chart().Chart().Title();
  m_dialog->txtIgnoreDataSecs->setValue(33);
  m_dialog->accept();
  EXPECT_EQ(m_store->ReadInteger(QStringLiteral("Settings"), QStringLiteral("IgnoreDataSecs"), 0),
            33);
  EXPECT_EQ(m_window->Chart().Chart().Title(), title);
  EXPECT_TRUE(SettingsCaption().startsWith(QStringLiteral("Settings      | Ver. ")));
}

TEST_F(MainWindowTest, UnitChangeShowsEveryWeightAndTemperatureAgain) {
  // One pound of beans, weighed in grams; the room's temperature typed in Fahrenheit.
  std::string bean, ror;
  // Twenty bean temperatures from 100 to 119 and a constant ROR of 10, matching roastEndIndex 20.
  for (int i = 0; i < 20; ++i) {
    bean += (i ? "," : "") + std::to_string(100 + i);
    ror += (i ? "," : "") + std::string("10");
  }
  QFile pound(QDir(m_folder).filePath(QStringLiteral("pound.json")));
  ASSERT_TRUE(pound.open(QIODevice::WriteOnly));
  // 453.592 g is one pound. The roasted weight and ambient are written as strings, the ambient
  // with an F suffix.
  pound.write(("{\"sampleRate\":2,\"totalRoastTime\":10,\"roastEndIndex\":20,\"roastName\":"
               "\"Pound\",\"weightGreen\":453.592,\"weightRoasted\":\"384.986\",\"ambient\":"
               "\"64 F\",\"preheatTemperature\":230,\"beanDropTemperature\":201,\"roastNumber\":5,"
               "\"beanTemperature\":[" +
               bean + "],\"beanDerivative\":[" + ror + "]}")
                  .c_str());
  pound.close();
  m_store->WriteString(QStringLiteral("Start"), QStringLiteral("StartFolder"), m_folder);
  Start();
  EXPECT_EQ(m_dialog->cmbWeight->itemText(0), QStringLiteral("Grams"));
  EXPECT_EQ(m_dialog->cmbWeight->itemText(1), QStringLiteral("Ounces"));
  // Reads the weight column of the pound.json row wherever sorting has placed it.
  const auto weightShown = [&] {
    const int row = m_window->Model().List().FindRow(QStringLiteral("pound.json"), false);
    return m_window->Model().data(m_window->Model().index(row, 2)).toString();
  };
  const chart::TNiceChart& chart = m_window->Chart().Chart();
  SelectRows({m_window->Model().List().FindRow(QStringLiteral("pound.json"), false)});
  ASSERT_TRUE(WaitForDraw(0));
  // 453.592 g rounds to 454g.
  EXPECT_EQ(weightShown(), QStringLiteral("454g"));
  EXPECT_TRUE(chart.Title().startsWith(QStringLiteral("Pound 454g  ")));
  // 64 F is (64 - 32) × 5 / 9 = 17.8 °C. The loss is 453.592 - 384.986 = 68.606 g, shown as 69g,
  // and 68.606 / 453.592 gives 15.1%. "0:10" comes from totalRoastTime 10.
  EXPECT_EQ(chart.TextLines(), QStringList({"Preheat: 230°C    AT: 17.8°C", "Roasted 0:10 to 201°C",
                                            "Weight loss: 69g / 15.1%"}));

  m_dialog->cmbTemp->setCurrentIndex(1);
  m_dialog->cmbWeight->setCurrentIndex(1);
  m_dialog->accept();
  EXPECT_EQ(weightShown(), QStringLiteral("16oz"));
  EXPECT_TRUE(chart.Title().startsWith(QStringLiteral("Pound 16oz  ")));
  // 453.592 / 28.3495 = 16.0, so 16oz. 230 °C × 9/5 + 32 = 446 °F, and 201 °C gives 393.8 °F. The
  // loss is 68.606 g = 2.4oz while the percentage stays 15.1%.
  EXPECT_EQ(chart.TextLines(), QStringList({"Preheat: 446°F    AT: 64°F", "Roasted 0:10 to 393.8°F",
                                            "Weight loss: 2.4oz / 15.1%"}));

  // The weight alone, back to grams.
  m_dialog->cmbWeight->setCurrentIndex(0);
  // Only the weight unit changes: temperatures stay in Fahrenheit while the weight line returns to
  // grams.
  m_dialog->accept();
  EXPECT_EQ(weightShown(), QStringLiteral("454g"));
  EXPECT_EQ(chart.TextLines()[2], QStringLiteral("Weight loss: 69g / 15.1%"));
}

TEST_F(MainWindowTest, CloseWritesTheWindowState) {
  m_store->WriteString(QStringLiteral("Start"), QStringLiteral("StartFolder"), m_folder);
  Start();
  SelectRows({m_window->Model().List().FindRow(QStringLiteral("roast-2.json"), false)});
  ASSERT_TRUE(WaitForDraw(0));
  // A known size set before close lets the stored Width be checked exactly.
  m_window->resize(1000, 700);
  m_window->close();
  const QString start = QStringLiteral("Start");
  EXPECT_EQ(m_store->ReadString(start, QStringLiteral("StartFolder"), QString()), m_folder);
  EXPECT_EQ(m_store->ReadString(start, QStringLiteral("LastFile"), QString()),
            QDir(m_folder).filePath(QStringLiteral("roast-2.json")));
  EXPECT_EQ(m_store->ReadInteger(start, QStringLiteral("WindowState"), -1), 0);
  EXPECT_EQ(m_store->ReadInteger(start, QStringLiteral("Width"), 0), 1000);
  EXPECT_GE(m_store->ReadInteger(start, QStringLiteral("ProfilWidth"), 0), 313);
  // The default -1 coming back shows that no key was written.
  EXPECT_EQ(m_store->ReadInteger(start, QStringLiteral("PKol5"), -1), -1)
      << "hidden columns are not written";

  // A second run comes back to the same profile.
  m_dialog.reset();  // a child of the window
  m_window.reset();
  // Start reads the LastFile written by close and draws roast-2.json again.
  Start();
  ASSERT_TRUE(WaitForDraw(0));
  EXPECT_EQ(m_window->lblProfilSti->text(),
            QDir(m_folder).filePath(QStringLiteral("roast-2.json")));
}

TEST(ApplicationIdentity, WindowTitlesAreLeftAsTheProgramSetsThem) {
  const QString name = QCoreApplication::applicationName();
  // Name and organisation are saved so the end of the test can restore the process-wide values
  // that later tests see.
  const QString organisation = QCoreApplication::organizationName();
  app::SetApplicationIdentity();
  EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("Kavrilo"));
  EXPECT_EQ(QCoreApplication::organizationName(), QStringLiteral("Kavril"));
  // A display name that is set is appended to every window title that does not end in it
  // ("Kavrilo | 5 profiles in roasts - Kavrilo"); one that is not set follows the name.
  QCoreApplication::setApplicationName(QStringLiteral("probe"));
  // With no display name set, the display name follows applicationName.
  EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("probe"));
  QCoreApplication::setApplicationName(name);
  QCoreApplication::setOrganizationName(organisation);
}

// The readout never shows values of an earlier chart: it hides when the mouse leaves and
// follows a new profile, a new size and a new unit without the mouse moving.
TEST_F(MainWindowTest, ReadoutHidesOnLeaveAndFollowsEveryRedraw) {
  m_store->WriteString(QStringLiteral("Start"), QStringLiteral("StartFolder"), m_folder);
  Start();
  SelectRows({0});
  ASSERT_TRUE(WaitForDraw(0));
  ChartWidget& chart = m_window->Chart();
  // Sends a synthetic move with no button pressed straight to the chart widget, as hovering would,
  // without a real pointer.
  auto move = [&](QPoint pos) {
    QMouseEvent event(QEvent::MouseMove, pos, chart.mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&chart, &event);
  };
  // Runs pending events so deferred updates of the labels take place before the checks.
  auto settle = [] { QCoreApplication::processEvents(); };
  // The middle of the plot area, so the point lies over the curves.
  const chart::PixelRect plot = chart.Chart().LayoutResult().plot;
  const QPoint inside((plot.left + plot.right) / 2, (plot.top + plot.bottom) / 2);
  QLabel* bean = m_window->lblBT;

  move(inside);
  ASSERT_TRUE(bean->isVisibleTo(m_window.get()));
  EXPECT_TRUE(bean->text().endsWith(QStringLiteral("°C")));
  // While the readout shows, lblMusPos is hidden; the two swap when the mouse leaves.
  EXPECT_FALSE(m_window->lblMusPos->isVisibleTo(m_window.get()));

  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&chart, &leave);
  EXPECT_FALSE(bean->isVisibleTo(m_window.get()));
  EXPECT_FALSE(m_window->lblRT->isVisibleTo(m_window.get()));
  EXPECT_TRUE(m_window->lblMusPos->isVisibleTo(m_window.get()));
  // Nor does a drawing after the mouse left bring it back.
  const int draws = m_window->DrawCount();
  SelectRows({1});
  ASSERT_TRUE(WaitForDraw(draws));
  settle();
  EXPECT_FALSE(bean->isVisibleTo(m_window.get()));

  // Another profile under a mouse that stays: the new profile's values.
  move(inside);
  const QString firstText = bean->text();
  SelectRows({2});
  ASSERT_TRUE(WaitForDraw(draws + 1));
  settle();
  ASSERT_TRUE(bean->isVisibleTo(m_window.get()));
  EXPECT_NE(bean->text(), firstText);

  // A smaller chart moves the label to the curve's new height.
  const int topBefore = bean->y();
  // 120 pixels shorter; the label must follow the curve although the mouse stays still.
  chart.resize(chart.width(), chart.height() - 120);
  settle();
  EXPECT_NE(bean->y(), topBefore);

  // Another unit: the label speaks it at once.
  m_dialog->cmbTemp->setCurrentIndex(1);
  m_dialog->accept();
  settle();
  ASSERT_TRUE(bean->isVisibleTo(m_window.get()));
  EXPECT_TRUE(bean->text().endsWith(QStringLiteral("°F"))) << bean->text().toStdString();
}

TEST(SingleInstance, SecondStartKnocksAndEnds) {
  // The process id in the name keeps parallel test runs from sharing one instance.
  const QString name = QStringLiteral("kavrilo-test-%1").arg(QCoreApplication::applicationPid());
  app::TSingleInstance first(name);
  // Nothing listens yet, so asking finds no running instance.
  EXPECT_FALSE(first.AskRunningInstance());
  int raised = 0;
  // The callback counts each knock from a later instance.
  ASSERT_TRUE(first.Listen([&] { ++raised; }));
  app::TSingleInstance second(name);
  EXPECT_TRUE(second.AskRunningInstance());
  // qWaitFor processes events, letting the first instance receive the knock; exactly one call is
  // expected.
  EXPECT_TRUE(QTest::qWaitFor([&] { return raised == 1; }, 2000));
}

}  // namespace
}  // namespace kavrilo::ui
