// The analysis window driven as a user would: both views, filters and their menu copies,
// removing and reinserting from both menus, hovering and clicking a roast, dragging a
// rectangle, sorting, the CSV export, and what it keeps at close.
#include "ui/analysis_window.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "samplegen/samplegen.h"
#include "settings/settings_values.h"
#include "ui/chart_widget.h"
#include "ui/main_window.h"
#include "ui/settings_dialog.h"
#include "ui/widgets/alpha_hint_window.h"

inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace kavrilo::ui {
namespace {

constexpr int kRoastingTime = 18;
constexpr int kRating = 16;
constexpr int kRatingColumn = 4 + kRating;

struct TRoast {
  const char* name;
  int seconds;
  int rating;
  int weight;
  int missingSeconds;
  int day;  // days after 20 Sep 2020
};

// Roasting times and ratings both rise, so that the plot is a diagonal of distinct points.
constexpr TRoast kRoasts[] = {
    {"Kenya", 500, 1, 250, 0, 0},
    {"Brazil", 600, 3, 500, 0, 10},
    {"Ethiopia", 700, 5, 490, 60, 20},  // a minute lost: "Profiles missing samples"
    {"Colombia", 800, 8, 1000, 0, 30},
};

void Send(QWidget& widget, QEvent::Type type, QPoint pos, Qt::MouseButton button,
          Qt::MouseButtons buttons) {
  QMouseEvent event(type, QPointF(pos), QPointF(widget.mapToGlobal(pos)), button, buttons,
                    Qt::NoModifier);
  QApplication::sendEvent(&widget, &event);
}

void Move(QWidget& widget, QPoint pos, Qt::MouseButtons buttons = Qt::NoButton) {
  Send(widget, QEvent::MouseMove, pos, Qt::NoButton, buttons);
}

QStringList Column(QTableView& table, int column) {
  QStringList texts;
  for (int row = 0; row < table.model()->rowCount(); ++row)
    texts.append(table.model()->index(row, column).data().toString());
  return texts;
}

class AnalysisWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_temp.isValid());
    m_folder = m_temp.filePath(QStringLiteral("Kenya"));
    std::vector<samplegen::TSampleFile> files;
    for (const TRoast& roast : kRoasts) {
      samplegen::TSampleFile file;
      file.fileName = std::string(roast.name) + ".json";
      file.options.roastName = roast.name;
      file.options.roastSeconds = roast.seconds;
      file.options.rating = roast.rating;
      file.options.weightGreen = roast.weight;
      file.options.missingSeconds = roast.missingSeconds;
      file.options.startMsecs = 1600622540630LL + roast.day * 86400000LL;
      files.push_back(file);
      m_source.fileNames.append(QString::fromStdString(file.fileName));
    }
    ASSERT_TRUE(samplegen::WriteSampleFiles(m_folder.toStdString(), files));
    m_store =
        std::make_unique<settings::TSettingsStore>(m_temp.filePath(QStringLiteral("Kavrilo.ini")));
    m_store->WriteInteger(settings::value::AnalyzeX, kRoastingTime);
    m_store->WriteInteger(settings::value::AnalyzeY, kRating);
    m_source.folder = m_folder;
    m_source.listedCount = 4;
    m_source.hasRatedProfiles = true;
    m_source.currentPath = Path("Brazil");
  }

  QString Path(const char* name) const {
    return QDir(m_folder).filePath(QString::fromLatin1(name) + QStringLiteral(".json"));
  }

  QTemporaryDir m_temp;
  QString m_folder;
  std::unique_ptr<settings::TSettingsStore> m_store;
  TAnalysisSource m_source;
};

TEST_F(AnalysisWindowTest, DrivenThroughBothViews) {
  TfrmAnalyze window(*m_store);
  QStringList loaded;
  std::vector<profile::TUserMessage> messages;
  QString csvFile = m_temp.filePath(QStringLiteral("table.csv"));
  TAnalysisHooks hooks;
  hooks.loadInMainWindow = [&](const QString& path) {
    loaded.append(path);
    return path;
  };
  hooks.message = [&](const profile::TUserMessage& message) { messages.push_back(message); };
  hooks.csvFileName = [&](const QString&) { return csvFile; };
  window.SetHooks(hooks);
  // Every reset, sort and removal below is checked against the model contract.
  QAbstractItemModelTester modelTester(window.Table().model(),
                                       QAbstractItemModelTester::FailureReportingMode::Fatal);
  ASSERT_TRUE(window.Prepare(m_source));
  window.resize(1100, 700);
  window.show();
  QApplication::processEvents();

  EXPECT_EQ(window.windowTitle(), QStringLiteral("ZivozudEzuz         | 4 profiles in Kenya"));
  ASSERT_EQ(window.Displayed().size(), 4u);
  EXPECT_FALSE(window.TableView());
  chart::TNiceChart& chart = window.Plot().Chart();
  EXPECT_EQ(chart.Title(), QStringLiteral("Rating/Roasting time"));
  ASSERT_GE(chart.SeriesCount(), 3);
  EXPECT_EQ(chart.Series(0).Count(), 3);
  EXPECT_EQ(chart.Series(1).Count(), 1);
  EXPECT_TRUE(chart.ShowLegend());
  // The main window's roast is the framed dot and fills the Main column.
  EXPECT_EQ(chart.Series(0).SelectedIndex(), 1);
  EXPECT_TRUE(window.lblMain->text().startsWith(QStringLiteral("Brazil 500g ")));
  EXPECT_EQ(window.Details().topLevelItem(kRating)->text(1), QStringLiteral("3"));
  // Ratings 1, 3, 5 and 8 average to 4.3.
  EXPECT_EQ(window.Details().topLevelItem(kRating)->text(3), QLocale().toString(4.3, 'f', 1));

  // Hovering Colombia's dot: the hint names it with its rating, the Compare column fills.
  const QPoint colombia = chart.ValueToPixel(8, 800);
  Move(window.Plot(), colombia);
  ASSERT_NE(window.Hint(), nullptr);
  EXPECT_TRUE(window.Hint()->isVisible());
  EXPECT_TRUE(window.Hint()->Text().startsWith(QStringLiteral("Colombia 1000g")))
      << window.Hint()->Text().toStdString();
  EXPECT_TRUE(window.Hint()->Text().endsWith(QStringLiteral("\nRating: 8")));
  EXPECT_TRUE(window.lblCompare->text().startsWith(QStringLiteral("Colombia 1000g ")));
  EXPECT_EQ(window.Details().topLevelItem(kRating)->text(2), QStringLiteral("8"));
  // Away from every dot the hint goes.
  Move(window.Plot(), chart.ValueToPixel(1, 800));
  EXPECT_FALSE(window.Hint()->isVisible());

  // A click on the dot of the other series loads it and moves the frame there.
  const QPoint ethiopia = chart.ValueToPixel(5, 700);
  Move(window.Plot(), ethiopia);
  Send(window.Plot(), QEvent::MouseButtonPress, ethiopia, Qt::LeftButton, Qt::LeftButton);
  Send(window.Plot(), QEvent::MouseButtonRelease, ethiopia, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(loaded, QStringList({Path("Ethiopia")}));
  EXPECT_EQ(chart.Series(0).SelectedIndex(), -1);
  EXPECT_EQ(chart.Series(1).SelectedIndex(), 0);
  EXPECT_TRUE(window.lblMain->text().startsWith(QStringLiteral("Ethiopia 490g ")));

  // "Remove roast" takes the Main roast out; reinserting brings it back.
  window.mnuRemoveClick();
  EXPECT_EQ(window.Displayed().size(), 3u);
  EXPECT_EQ(window.windowTitle(),
            QStringLiteral("ZivozudEzuz         | 4 profiles in Kenya - 3 displayed [1 removed]"));
  EXPECT_EQ(chart.Series(1).Count(), 0);
  EXPECT_TRUE(messages.empty());
  window.mnuRemoveClick();  // nothing in the Main column now
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].caption, QStringLiteral("Remove roast"));
  window.mnuReinsertClick();
  EXPECT_EQ(window.Displayed().size(), 4u);

  // A filter from its list: rating 5 or more.
  window.cmbRating->setCurrentIndex(window.cmbRating->findText(QStringLiteral("5")));
  emit window.cmbRating->activated(window.cmbRating->currentIndex());
  EXPECT_EQ(window.Displayed().size(), 2u);
  EXPECT_EQ(window.windowTitle(),
            QStringLiteral("ZivozudEzuz         | 4 profiles in Kenya - 2 displayed [2 filtered]"));
  // Its copy in the plot's menu chooses "All" again.
  QMenu* ratingMenu = nullptr;
  for (QAction* action : window.popChart->actions())
    if (action->menu() && action->text() == QStringLiteral("Filters"))
      for (QAction* sub : action->menu()->actions())
        if (sub->text() == QStringLiteral("Rating minimum")) ratingMenu = sub->menu();
  ASSERT_NE(ratingMenu, nullptr);
  ASSERT_EQ(ratingMenu->actions().size(), 5);  // All, 1, 3, 5, 8
  ratingMenu->actions()[0]->trigger();
  EXPECT_EQ(window.cmbRating->currentIndex(), 0);
  EXPECT_EQ(window.Displayed().size(), 4u);

  // A rectangle around Brazil and Ethiopia keeps exactly those two.
  const QPoint brazil = chart.ValueToPixel(3, 600);
  const QPoint from(brazil.x() - 4, ethiopia.y() - 4);
  const QPoint to(ethiopia.x() + 4, brazil.y() + 4);
  Send(window.Plot(), QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
  Move(window.Plot(), to, Qt::LeftButton);
  Send(window.Plot(), QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
  ASSERT_EQ(window.Displayed().size(), 2u);
  EXPECT_EQ(window.Displayed()[0].beanObjectName, QStringLiteral("Brazil"));
  EXPECT_EQ(window.Displayed()[1].beanObjectName, QStringLiteral("Ethiopia"));
  EXPECT_TRUE(window.windowTitle().endsWith(QStringLiteral("- 2 displayed [2 removed]")));

  // The table shows the same two roasts; reinserting from its menu brings all back.
  window.spbTabel->click();
  EXPECT_TRUE(window.TableView());
  EXPECT_TRUE(window.Table().isVisibleTo(&window));
  EXPECT_FALSE(window.Plot().isVisibleTo(&window));
  EXPECT_FALSE(window.cmbX->isVisibleTo(&window));
  QTableView& table = window.Table();
  EXPECT_EQ(Column(table, 0), QStringList({QStringLiteral("Brazil"), QStringLiteral("Ethiopia")}));
  window.mnuReinsertClick();
  EXPECT_EQ(Column(table, 0),
            QStringList({QStringLiteral("Kenya"), QStringLiteral("Brazil"),
                         QStringLiteral("Ethiopia"), QStringLiteral("Colombia")}));
  EXPECT_EQ(Column(table, kRatingColumn), QStringList({QStringLiteral("1"), QStringLiteral("3"),
                                                       QStringLiteral("5"), QStringLiteral("8")}));
  EXPECT_EQ(table.model()->index(0, 4 + kRoastingTime).data().toString(), QStringLiteral("8:20"));
  EXPECT_EQ(table.model()->index(3, 4 + 29).data().toString(), QStringLiteral("1000g"));
  // Only the checked figures are columns; rating is not among the defaults.
  EXPECT_TRUE(table.isColumnHidden(kRatingColumn));
  EXPECT_FALSE(table.isColumnHidden(4 + kRoastingTime));
  window.spbXY->click();
  EXPECT_FALSE(table.isColumnHidden(kRatingColumn));
  EXPECT_TRUE(table.isColumnHidden(4 + 0));

  // Sorting: rating twice gives ascending and then descending; the first click on the bean
  // turns its initial ascending order round.
  QHeaderView* header = table.horizontalHeader();
  emit header->sectionClicked(kRatingColumn);
  EXPECT_EQ(Column(table, kRatingColumn), QStringList({QStringLiteral("1"), QStringLiteral("3"),
                                                       QStringLiteral("5"), QStringLiteral("8")}));
  emit header->sectionClicked(kRatingColumn);
  EXPECT_EQ(Column(table, kRatingColumn), QStringList({QStringLiteral("8"), QStringLiteral("5"),
                                                       QStringLiteral("3"), QStringLiteral("1")}));
  emit header->sectionClicked(0);
  EXPECT_EQ(Column(table, 0), QStringList({QStringLiteral("Kenya"), QStringLiteral("Ethiopia"),
                                           QStringLiteral("Colombia"), QStringLiteral("Brazil")}));

  // "Remove" takes the selected rows out and selects the row that took their place; removing
  // the last row selects the new last one.
  table.selectionModel()->select(table.model()->index(1, 0),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  window.mnuRemoveRoastsClick();
  EXPECT_EQ(Column(table, 0), QStringList({QStringLiteral("Kenya"), QStringLiteral("Colombia"),
                                           QStringLiteral("Brazil")}));
  EXPECT_EQ(table.selectionModel()->selectedRows().value(0).row(), 1);
  table.selectionModel()->select(table.model()->index(2, 0),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  window.mnuRemoveRoastsClick();
  EXPECT_EQ(table.model()->rowCount(), 2);
  EXPECT_EQ(table.selectionModel()->selectedRows().value(0).row(), 1);
  EXPECT_TRUE(window.windowTitle().endsWith(QStringLiteral("- 2 displayed [2 removed]")));

  // The export writes what the table shows.
  window.btnExportCsv->click();
  QFile csv(csvFile);
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = csv.readAll().split('\n');
  ASSERT_GE(lines.size(), 3);
  EXPECT_TRUE(lines[0].contains("Bean,Date,Roast master,Brewing method,Ambient temperature"));
  EXPECT_TRUE(lines[1].startsWith("Kenya,"));
  EXPECT_TRUE(lines[2].startsWith("Colombia,"));

  // Back in the plot the removals hold; the trend line writes its note.
  window.spbChart->click();
  EXPECT_FALSE(window.TableView());
  EXPECT_EQ(chart.Series(0).Count() + chart.Series(1).Count(), 2);
  window.spbTrendLine->click();
  EXPECT_TRUE(chart.Note().contains(QStringLiteral("Trend: slope")));

  // Closing keeps the view and the figures for the next opening.
  window.spbTabel->click();
  window.close();
  EXPECT_TRUE(m_store->ReadBool(settings::value::AnaTabel));
  EXPECT_TRUE(m_store->ReadBool(settings::value::ShowXY));
  EXPECT_EQ(window.FigureX(), kRoastingTime);

  // Opened again on the same list, the removals stay; after profile files changed, the
  // records are read again.
  ASSERT_TRUE(window.Prepare(m_source));
  EXPECT_EQ(window.Displayed().size(), 2u);
  m_source.profilesChanged = true;
  ASSERT_TRUE(window.Prepare(m_source));
  EXPECT_EQ(window.Displayed().size(), 4u);
  // Other units show in the plot and the details at the next opening.
  window.mnuReinsertClick();
  m_source.profilesChanged = false;
  m_source.settings.tempUnit = profile::TTemperatureUnit::Fahrenheit;
  ASSERT_TRUE(window.Prepare(m_source));
  EXPECT_TRUE(window.Details().topLevelItem(15)->text(3).endsWith(QStringLiteral("°F")));
}

// The main window opens the analysis on its two selected rows, and loads a clicked roast.
TEST_F(AnalysisWindowTest, MainWindowAnalyzesTheSelectedRows) {
  m_store->WriteString(QStringLiteral("Start"), QStringLiteral("StartFolder"), m_folder);
  TfrmKavrilo main(*m_store);
  TfrmIndstil settingsDialog(*m_store, &main);
  main.SetSettingsDialog(&settingsDialog);
  main.FirstShow();
  main.show();
  ASSERT_EQ(main.Model().rowCount(), 4);
  QItemSelectionModel* selection = main.List().selectionModel();
  selection->clearSelection();
  for (int row : {0, 2})
    selection->select(main.Model().index(row, 0),
                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
  ASSERT_TRUE(main.btnAnalyze->isEnabled());
  main.btnAnalyze->click();
  TfrmAnalyze* window = main.AnalysisWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->Full().size(), 2u);
  EXPECT_EQ(window->windowTitle(),
            QStringLiteral("ZivozudEzuz         | 2 profiles selected in Kenya"));

  // A double-click in the table draws that roast in the main window.
  window->SetAnalysisView(true);
  window->Table().setCurrentIndex(window->Table().model()->index(1, 0));
  window->lwTabelDblClick();
  const QString clicked = window->Displayed()[1].path;
  EXPECT_EQ(main.lblProfilSti->text(), clicked);
  window->close();
}

}  // namespace
}  // namespace kavrilo::ui
