// The main window's file and export commands, offscreen, with the dialogs answered by the
// test: copy, move and delete on a temporary folder and trash, picture files of every type,
// a print to a PDF file and the clipboard picture.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMessageBox>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "browser/main_window_state.h"
#include "browser/profile_row.h"
#include "chart/chart_export.h"
#include "samplegen/samplegen.h"
#include "ui/chart_widget.h"
#include "ui/main_window.h"
#include "ui/settings_dialog.h"
#include "widgets_test_support.h"

// gtest prints a QString in failure output through this function, quoted and converted to UTF-8.
// It sits at global scope, beside QString, so gtest's lookup finds it.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace kavrilo::ui {
namespace {

// Each test gets a temporary folder "roasts" with five varied sample profiles, renamed
// roast-1.json to roast-5.json. It also gets an empty target folder and a settings file of its
// own.
class MainWindowFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_temp.isValid());
    m_oldDataHome = qgetenv("XDG_DATA_HOME");
    // XDG_DATA_HOME is pointed into the temporary folder, so deleted profiles land in
    // data/Trash/files there and not in the user's trash. TearDown puts the old value back.
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_temp.filePath(QStringLiteral("data"))));
    m_folder = m_temp.filePath(QStringLiteral("roasts"));
    m_target = m_temp.filePath(QStringLiteral("target"));
    ASSERT_TRUE(QDir().mkpath(m_target));
    std::vector<samplegen::TSampleFile> files = samplegen::VariedFolder(5, 3);
    for (std::size_t i = 0; i < files.size(); ++i) {
      files[i].fileName = QStringLiteral("roast-%1.json").arg(i + 1).toStdString();
      files[i].options.sampleRate = 2;
    }
    ASSERT_TRUE(samplegen::WriteSampleFiles(m_folder.toStdString(), files));
    m_store =
        std::make_unique<settings::TSettingsStore>(m_temp.filePath(QStringLiteral("Kavrilo.ini")));
    m_store->WriteString(QStringLiteral("Start"), QStringLiteral("StartFolder"), m_folder);
    // A last file that is gone: nothing is drawn at start, each test chooses what is shown.
    m_store->WriteString(QStringLiteral("Start"), QStringLiteral("LastFile"),
                         QStringLiteral("/elsewhere/gone.json"));
    m_window = std::make_unique<TfrmKavrilo>(*m_store);
    m_dialog = std::make_unique<TfrmIndstil>(*m_store, m_window.get());
    m_window->SetSettingsDialog(m_dialog.get());
    TCommandDialogs dialogs;
    // Each dialog is replaced by a lambda that logs what it was asked in m_asked and answers from
    // a field the test sets beforehand. An empty m_chosenFolder, m_pictureName or m_pdf stands for
    // a cancelled dialog.
    dialogs.chooseFolder = [this](const QString& caption, const QString& start) {
      m_asked.append(caption + QStringLiteral(" @ ") + start);
      return m_chosenFolder;
    };
    dialogs.askReplace = [this](const QString& target) {
      m_asked.append(QStringLiteral("replace ") + QFileInfo(target).fileName());
      return browser::TReplaceAnswer::Yes;
    };
    dialogs.confirm = [this](const browser::TChartMessage& question) {
      m_asked.append(question.text);
      return m_confirm;
    };
    dialogs.message = [this](const browser::TChartMessage& message) { m_messages.append(message); };
    dialogs.savePicture = [this](const QString& folder, const QString& proposed) {
      m_asked.append(folder + QStringLiteral(" | ") + proposed);
      return m_pictureName;
    };
    dialogs.print = [this](QPrinter& printer) {
      // The orientation is read before the printer is redirected, so it is the one the window
      // chose.
      m_printerLandscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(m_pdf);
      return !m_pdf.isEmpty();
    };
    m_window->SetCommandDialogs(dialogs);
    m_window->FirstShow();
    m_window->show();
  }
  void TearDown() override {
    // Both windows are destroyed while XDG_DATA_HOME still points into the temporary folder. The
    // child dialog goes before its parent window.
    m_dialog.reset();
    m_window.reset();
    qputenv("XDG_DATA_HOME", m_oldDataHome);
  }

  // -1 is returned when the file is not listed, which the tests check for a row that has gone.
  int RowOf(const QString& fileName) { return m_window->Model().List().FindRow(fileName, false); }
  QStringList FileNames() {
    QStringList names;
    for (int r = 0; r < m_window->Model().rowCount(); ++r)
      names.append(m_window->Model().List().Row(r).Text(browser::colFileName));
    return names;
  }
  QString InFolder(const QString& name) const { return QDir(m_folder).filePath(name); }

  // Selects the rows of the named files and waits until the chart shows them.
  void Select(const QStringList& names) {
    // The data timer is fired directly instead of waited for, and the draw count must grow, so the
    // chart is known to show the new selection. A name that is not listed gives row -1 and an
    // invalid index, which selects nothing.
    const int before = m_window->DrawCount();
    QItemSelectionModel* selection = m_window->List().selectionModel();
    selection->clearSelection();
    for (const QString& name : names)
      selection->select(m_window->Model().index(RowOf(name), 0),
                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ASSERT_TRUE(testing::FireTimer(m_window->DataTimer()));
    ASSERT_GT(m_window->DrawCount(), before);
  }

  // A profile shown, nothing selected.
  void ShowWithoutSelection(const QString& name) {
    Select({name});
    // After the selection is cleared, the timer fires again, and the label must still name the
    // file. The profile stays shown with no row selected.
    m_window->List().selectionModel()->clearSelection();
    ASSERT_TRUE(testing::FireTimer(m_window->DataTimer()));  // nothing selected: nothing drawn
    ASSERT_EQ(m_window->lblProfilSti->text(), InFolder(name));
  }

  QTemporaryDir m_temp;
  QByteArray m_oldDataHome;
  QString m_folder;
  QString m_target;
  std::unique_ptr<settings::TSettingsStore> m_store;
  std::unique_ptr<TfrmKavrilo> m_window;
  std::unique_ptr<TfrmIndstil> m_dialog;
  QString m_chosenFolder;
  bool m_confirm = true;
  QString m_pictureName;
  QString m_pdf;
  bool m_printerLandscape = false;
  QStringList m_asked;
  QList<browser::TChartMessage> m_messages;
};

TEST_F(MainWindowFilesTest, NothingShownOrSelectedOnlyWarns) {
  ASSERT_TRUE(m_window->lblProfilSti->text().isEmpty());
  m_chosenFolder = m_target;
  // Copy, move and delete each give only this warning when no profile is shown or selected. No
  // folder picker or question is opened, and no row is touched.
  for (QPushButton* button : {m_window->btnCopy, m_window->btnMove, m_window->btnDelete}) {
    SCOPED_TRACE(button->text().toStdString());
    m_messages.clear();
    button->click();
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_EQ(m_messages[0].text, QStringLiteral("Please select a roasting profile first."));
    EXPECT_EQ(m_messages[0].caption, QStringLiteral("No roasting profile(s) selected."));
  }
  EXPECT_TRUE(m_asked.isEmpty());
  EXPECT_EQ(m_window->Model().rowCount(), 5);
  EXPECT_FALSE(m_window->ProfilesChanged);
}

TEST_F(MainWindowFilesTest, DeletingSelectedRowsSelectsTheNewLastRowThenEmpties) {
  // Sorting by file name puts roast-4 and roast-5 last. Deleting them leaves roast-3 as the new
  // last row, index 2, which is then selected and shown.
  m_window->Model().sort(browser::colFileName);
  Select({QStringLiteral("roast-4.json"), QStringLiteral("roast-5.json")});
  m_window->btnDeleteClick();
  EXPECT_EQ(m_asked,
            QStringList{QStringLiteral("Are you sure you want to delete 2 selected profile(s)?")});
  EXPECT_EQ(FileNames(), (QStringList{"roast-1.json", "roast-2.json", "roast-3.json"}));
  EXPECT_EQ(m_window->windowTitle(), QStringLiteral("Kavrilo         | 3 profiles in roasts"));
  EXPECT_EQ(m_window->lblProfilSti->text(), InFolder(QStringLiteral("roast-3.json")));
  ASSERT_EQ(m_window->List().selectionModel()->selectedRows().size(), 1);
  EXPECT_EQ(m_window->List().selectionModel()->selectedRows()[0].row(), 2);
  // The trashed file is looked for under the redirected XDG_DATA_HOME, in the Trash/files folder.
  EXPECT_TRUE(QFile::exists(m_temp.filePath(QStringLiteral("data/Trash/files/roast-5.json"))));
  EXPECT_FALSE(QFile::exists(InFolder(QStringLiteral("roast-5.json"))));
  EXPECT_TRUE(m_window->ProfilesChanged);
  EXPECT_TRUE(m_messages.isEmpty());

  // "No" leaves everything.
  m_confirm = false;
  // The answer No removes nothing, so the three rows stay.
  m_window->btnDeleteClick();
  EXPECT_EQ(m_window->Model().rowCount(), 3);

  m_confirm = true;
  // Deleting every row empties the list. The "no profiles" label is shown, and the chart keeps no
  // profile.
  Select({QStringLiteral("roast-1.json"), QStringLiteral("roast-2.json"),
          QStringLiteral("roast-3.json")});
  m_window->btnDeleteClick();
  EXPECT_EQ(m_asked.last(),
            QStringLiteral("Are you sure you want to delete 3 selected profile(s)?"));
  EXPECT_EQ(m_window->Model().rowCount(), 0);
  EXPECT_EQ(m_window->windowTitle(), QStringLiteral("Kavrilo         | 0 profiles in roasts"));
  EXPECT_FALSE(m_window->findChild<QLabel*>(QStringLiteral("lblNoProfiles"))->isHidden());
  EXPECT_TRUE(m_window->lblProfilSti->text().isEmpty());
  EXPECT_EQ(m_window->Composer().State().chartProfileCount, 0);
}

TEST_F(MainWindowFilesTest, DeleteThatFailsKeepsRowAndSaysWhy) {
  // One file went missing behind the list's back: it is reported, the other is trashed.
  Select({QStringLiteral("roast-1.json"), QStringLiteral("roast-2.json")});
  // The file is removed on disk after it was listed. The delete then fails for that file only, and
  // its error names it alone.
  ASSERT_TRUE(QFile::remove(InFolder(QStringLiteral("roast-2.json"))));
  m_window->btnDeleteClick();
  ASSERT_EQ(m_messages.size(), 1);
  EXPECT_EQ(m_messages[0].caption, QStringLiteral("Delete profiles"));
  EXPECT_TRUE(m_messages[0].text.contains(QLatin1String("roast-2.json: The file does not exist.")))
      << m_messages[0].text.toStdString();
  EXPECT_FALSE(m_messages[0].text.contains(QLatin1String("roast-1.json")));
  // Neither file is in the folder any more, so neither row stays.
  EXPECT_EQ(RowOf(QStringLiteral("roast-1.json")), -1);
  EXPECT_EQ(RowOf(QStringLiteral("roast-2.json")), -1);
  // Both rows go because neither file is left in the folder, so 5 − 2 = 3 rows remain.
  EXPECT_EQ(m_window->Model().rowCount(), 3);
}

TEST_F(MainWindowFilesTest, MovingSelectedRowsRemovesOnlyWhatMoved) {
  m_store->WriteString(QStringLiteral("Start"), QStringLiteral("LastMoveFolder"),
                       QStringLiteral("/last/move"));
  // roast-2.json cannot go: a folder of that name is in the target.
  ASSERT_TRUE(QDir().mkpath(QDir(m_target).filePath(QStringLiteral("roast-2.json"))));
  Select({QStringLiteral("roast-1.json"), QStringLiteral("roast-2.json"),
          QStringLiteral("roast-3.json")});
  const QString current = m_window->lblProfilSti->text();
  m_chosenFolder = m_target;
  m_window->btnMoveClick();
  // The picker starts at the stored last move folder. After the move, that setting holds the
  // folder that was chosen.
  EXPECT_EQ(m_asked.first(), QStringLiteral("Move profiles to @ /last/move"));
  EXPECT_GE(RowOf(QStringLiteral("roast-2.json")), 0);
  // Only the two files that moved lose their rows, so 5 − 2 = 3 rows remain and roast-2 keeps its
  // row.
  EXPECT_EQ(m_window->Model().rowCount(), 3);
  EXPECT_EQ(m_window->windowTitle(), QStringLiteral("Kavrilo         | 3 profiles in roasts"));
  EXPECT_TRUE(QFile::exists(QDir(m_target).filePath(QStringLiteral("roast-1.json"))));
  EXPECT_TRUE(QFile::exists(InFolder(QStringLiteral("roast-2.json"))));
  ASSERT_EQ(m_messages.size(), 1);
  EXPECT_TRUE(m_messages[0].text.startsWith(
      QLatin1String("1 of 3 profile(s) could not be moved:\nroast-2.json: ")));
  // The label follows the current file only when that one moved.
  const QString expected = QFileInfo(current).fileName() == QLatin1String("roast-2.json")
                               ? current
                               : QDir(m_target).filePath(QFileInfo(current).fileName());
  EXPECT_EQ(m_window->lblProfilSti->text(), expected);
  EXPECT_EQ(m_store->ReadString(QStringLiteral("Start"), QStringLiteral("LastMoveFolder"), {}),
            m_target);
  EXPECT_TRUE(m_window->ProfilesChanged);
}

TEST_F(MainWindowFilesTest, MovingIntoTheSameFolderKeepsTheRows) {
  Select({QStringLiteral("roast-1.json"), QStringLiteral("roast-2.json")});
  const QString current = m_window->lblProfilSti->text();
  // Moving into the folder that is listed changes nothing, and it does not mark the profiles as
  // changed.
  m_chosenFolder = m_folder;
  m_window->btnMoveClick();
  EXPECT_EQ(m_window->Model().rowCount(), 5);
  EXPECT_EQ(m_window->lblProfilSti->text(), current);
  EXPECT_TRUE(m_messages.isEmpty());
  EXPECT_FALSE(m_window->ProfilesChanged);
}

TEST_F(MainWindowFilesTest, MovingTheShownProfileNeverReplaces) {
  ShowWithoutSelection(QStringLiteral("roast-4.json"));
  // A file named like the shown profile is put into the target. The move must refuse with a
  // message and not ask to replace it, even though askReplace would answer Yes.
  ASSERT_TRUE(QFile::copy(InFolder(QStringLiteral("roast-1.json")),
                          QDir(m_target).filePath(QStringLiteral("roast-4.json"))));
  m_chosenFolder = m_target;
  m_window->btnMoveClick();
  ASSERT_EQ(m_messages.size(), 1);
  EXPECT_TRUE(m_messages[0].text.contains(QLatin1String("A file of that name is in")));
  EXPECT_EQ(m_window->lblProfilSti->text(), InFolder(QStringLiteral("roast-4.json")));
  EXPECT_EQ(m_window->Model().rowCount(), 5);

  ASSERT_TRUE(QFile::remove(QDir(m_target).filePath(QStringLiteral("roast-4.json"))));
  m_messages.clear();
  // With the clash gone, the move succeeds. The label follows the file into the target, and its
  // row leaves the list.
  m_window->btnMoveClick();
  EXPECT_TRUE(m_messages.isEmpty());
  EXPECT_EQ(m_window->lblProfilSti->text(),
            QDir(m_target).filePath(QStringLiteral("roast-4.json")));
  EXPECT_EQ(RowOf(QStringLiteral("roast-4.json")), -1);
  EXPECT_TRUE(m_window->ProfilesChanged);
}

TEST_F(MainWindowFilesTest, CopyingTheShownProfileReplacesWithoutAsking) {
  ShowWithoutSelection(QStringLiteral("roast-2.json"));
  const QString copy = QDir(m_target).filePath(QStringLiteral("roast-2.json"));
  {
    QFile old(copy);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // The target holds an older roast-2.json, which the copy of the shown profile must replace
    // without a question.
    old.write("old");
  }
  m_store->WriteString(QStringLiteral("Start"), QStringLiteral("LastCopyFolder"),
                       QStringLiteral("/last/copy"));
  m_chosenFolder = m_target;
  m_window->btnCopyClick();
  EXPECT_EQ(m_asked, QStringList{QStringLiteral("Copy profiles to @ /last/copy")});
  QFile original(InFolder(QStringLiteral("roast-2.json")));
  QFile copied(copy);
  ASSERT_TRUE(original.open(QIODevice::ReadOnly));
  ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
  EXPECT_EQ(copied.readAll(), original.readAll());
  EXPECT_EQ(m_window->Model().rowCount(), 5);
  EXPECT_EQ(m_window->lblProfilSti->text(), InFolder(QStringLiteral("roast-2.json")));
  EXPECT_EQ(m_store->ReadString(QStringLiteral("Start"), QStringLiteral("LastCopyFolder"), {}),
            m_target);
  // Copying leaves the listed folder as it was, so the profiles are not marked as changed.
  EXPECT_FALSE(m_window->ProfilesChanged);

  // Selected rows ask before replacing; a cancelled picker stores nothing.
  Select({QStringLiteral("roast-2.json"), QStringLiteral("roast-3.json")});
  m_asked.clear();
  m_window->btnCopyClick();
  EXPECT_EQ(m_asked, (QStringList{QStringLiteral("Copy profiles to @ ") + m_target,
                                  QStringLiteral("replace roast-2.json")}));
  EXPECT_TRUE(QFile::exists(QDir(m_target).filePath(QStringLiteral("roast-3.json"))));
  // A cancelled picker copies nothing and leaves the last copy folder as it was.
  m_chosenFolder.clear();
  m_window->btnCopyClick();
  EXPECT_EQ(m_store->ReadString(QStringLiteral("Start"), QStringLiteral("LastCopyFolder"), {}),
            m_target);
}

TEST_F(MainWindowFilesTest, ReplaceQuestionIsAnsweredThroughItsButtons) {
  // The real question, and a progress dialog that appears at once.
  TCommandDialogs dialogs;
  dialogs.chooseFolder = [this](const QString&, const QString&) { return m_target; };
  dialogs.message = [this](const browser::TChartMessage& message) { m_messages.append(message); };
  m_window->SetCommandDialogs(dialogs);
  m_window->SetProgressDelay(0);
  const QString clash = QDir(m_target).filePath(QStringLiteral("roast-2.json"));
  {
    QFile old(clash);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
  }
  Select({QStringLiteral("roast-2.json"), QStringLiteral("roast-3.json")});

  // While the question is open: no progress dialog over it or about to come, and a click on
  // "Yes" answers it.
  // A click that does not get through is noted and the question closed, so the test ends.
  QStringList seen;
  int waited = 0;
  // A std::function lets the lambda schedule itself again by name. It looks for a visible message
  // box every 10 ms, up to 300 tries, because the question is modal and btnCopyClick does not
  // return until it closes.
  std::function<void()> answer = [&] {
    QMessageBox* box = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && qobject_cast<QMessageBox*>(w)) box = qobject_cast<QMessageBox*>(w);
    if (!box) {
      if (++waited < 300) QTimer::singleShot(10, m_window.get(), answer);
      return;
    }
    // A progress dialog shown, or with its timer to appear running.
    for (const QProgressDialog* progress : m_window->findChildren<QProgressDialog*>()) {
      bool due = progress->isVisible();
      for (const QTimer* timer : progress->findChildren<QTimer*>()) due |= timer->isActive();
      if (due) seen.append(QStringLiteral("progress over the question"));
    }
    seen.append(box->text());
    QAbstractButton* yes = box->button(QMessageBox::Yes);
    // A real mouse click goes to the box's window at the centre of its Yes button, mapped into the
    // box's coordinates. A box still visible afterwards is rejected, so the modal loop ends and
    // the test can fail cleanly.
    QTest::mouseClick(box->windowHandle(), Qt::LeftButton, {},
                      yes->mapTo(box, yes->rect().center()));
    if (box->isVisible()) {
      seen.append(QStringLiteral("the click did not get through"));
      box->reject();
    }
  };
  QTimer::singleShot(10, m_window.get(), answer);
  m_window->btnCopyClick();

  // Only the question text may have been seen, with no progress note and no failed click.
  EXPECT_EQ(seen, QStringList{m_target + QStringLiteral(" already contains a profile named "
                                                        "\"roast-2.json\".\n\nDo you want to "
                                                        "replace it?")});
  QFile original(InFolder(QStringLiteral("roast-2.json")));
  QFile copied(clash);
  ASSERT_TRUE(original.open(QIODevice::ReadOnly));
  ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
  EXPECT_EQ(copied.readAll(), original.readAll()) << "answered Yes: replaced";
  EXPECT_TRUE(QFile::exists(QDir(m_target).filePath(QStringLiteral("roast-3.json"))));
  EXPECT_TRUE(m_messages.isEmpty());
}

TEST_F(MainWindowFilesTest, SavesEveryPictureType) {
  Select({QStringLiteral("roast-3.json")});
  const QString pictures = m_temp.filePath(QStringLiteral("pictures"));
  ASSERT_TRUE(QDir().mkpath(pictures));
  // Each case gives a file name, bytes that the saved file must hold, and where to find them. An
  // offset of −1 means anywhere in the file, and any other offset means exactly at that position.
  // The unknown extension ".picture" must start like the .jpg file.
  const struct {
    const char* name;
    QByteArray start;
    int offset;
  } cases[] = {
      {"chart.jpg", QByteArray("\xFF\xD8\xFF", 3), 0},
      {"chart.bmp", "BM", 0},
      {"chart.EMF", " EMF", 40},
      {"chart.png", "\x89PNG", 0},
      {"chart.svg", "<svg", -1},
      {"chart.pdf", "%PDF-", 0},
      {"chart.picture", QByteArray("\xFF\xD8\xFF", 3), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    m_asked.clear();
    m_pictureName = QDir(pictures).filePath(QString::fromLatin1(c.name));
    m_window->SaveChartAs();
    ASSERT_TRUE(m_messages.isEmpty()) << m_messages.front().text.toStdString();
    QFile file(m_pictureName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    if (c.offset < 0)
      EXPECT_TRUE(bytes.contains(c.start));
    else
      EXPECT_EQ(bytes.mid(c.offset, c.start.size()), c.start);
    // The picture folder is stored with a trailing slash after each save.
    EXPECT_EQ(m_store->ReadString(QStringLiteral("Start"), QStringLiteral("PicSaveFolder"), {}),
              pictures + QLatin1Char('/'));
  }
  // m_asked is cleared on each pass, so this holds the last save dialog only. It is offered the
  // stored folder, and the proposed name is the profile's name without ".json".
  EXPECT_EQ(m_asked, QStringList{pictures + QStringLiteral("/ | roast-3")});

  // A folder that does not exist: a message, and the picture folder stays.
  m_pictureName = m_temp.filePath(QStringLiteral("gone/chart.png"));
  m_window->SaveChartAs();
  ASSERT_EQ(m_messages.size(), 1);
  EXPECT_FALSE(m_messages[0].text.isEmpty());
  EXPECT_EQ(m_store->ReadString(QStringLiteral("Start"), QStringLiteral("PicSaveFolder"), {}),
            pictures + QLatin1Char('/'));
  // Cancelled: nothing.
  m_pictureName.clear();
  // A cancelled save dialog adds no message, so the count stays at 1.
  m_window->SaveChartAs();
  EXPECT_EQ(m_messages.size(), 1);
}

// The picture's size on the page in points, from the uncompressed page content: the scales
// of the "a 0 0 d e f cm" matrices in force where the image is drawn, multiplied.
QSizeF DrawnImageSize(const QByteArray& pdf) {
  const QRegularExpression matrix(QStringLiteral(R"(([-\d.]+) 0 0 ([-\d.]+) [-\d.]+ [-\d.]+ cm)"));
  qsizetype from = 0;
  // Each search for "stream" also finds "endstream". Those hits are skipped when the three bytes
  // before the found word are "end": from − 9 is the hit's position minus 3.
  while ((from = pdf.indexOf("stream", from)) >= 0) {
    from += 6;
    if (pdf.mid(from - 9, 3) == "end") continue;
    while (from < pdf.size() && (pdf[from] == '\r' || pdf[from] == '\n')) ++from;
    const qsizetype end = pdf.indexOf("endstream", from);
    if (end < 0) break;
    const QByteArray data = pdf.mid(from, end - from);
    // The search goes on from the end marker, so the next stream is looked for after this one.
    from = end;
    if (!data.startsWith('\x78')) continue;  // not a zlib stream
    // qUncompress wants the expected length in front; it grows the buffer when needed.
    const quint32 hint = static_cast<quint32>(data.size()) * 4;
    QByteArray sized(4, '\0');
    for (int i = 0; i < 4; ++i) sized[i] = static_cast<char>((hint >> (24 - 8 * i)) & 0xff);
    const QString text = QString::fromLatin1(qUncompress(sized + data));
    // Only the text before the first image draw is searched for matrices. The scales of every
    // matrix there are multiplied: 0.5 0 0 −0.5 … cm, then 1200 0 0 800 … cm, gives 600 × 400.
    const qsizetype draw = text.indexOf(QRegularExpression(QStringLiteral(R"(/Im\d+\s+Do)")));
    if (draw < 0) continue;
    double w = 1, h = 1;
    for (const QRegularExpressionMatch& m : matrix.globalMatch(text.left(draw))) {
      w *= std::abs(m.captured(1).toDouble());
      h *= std::abs(m.captured(2).toDouble());
    }
    return {w, h};
  }
  // An empty size means that no stream draws an image, which the caller reports as no picture.
  return {};
}

TEST_F(MainWindowFilesTest, PrintsOneLandscapePageKeepingProportions) {
  Select({QStringLiteral("roast-3.json")});
  m_pdf = m_temp.filePath(QStringLiteral("printed.pdf"));
  m_window->PrintChart();
  EXPECT_TRUE(m_messages.isEmpty());
  EXPECT_TRUE(m_printerLandscape);
  QFile file(m_pdf);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray pdf = file.readAll();
  const QString text = QString::fromLatin1(pdf);
  // "/Type /Page" not followed by "s" counts page objects but not the /Pages tree, so exactly one
  // page is required.
  EXPECT_EQ(text.count(QRegularExpression(QStringLiteral(R"(/Type\s*/Page\b(?!s))"))), 1);
  const QRegularExpressionMatch box =
      QRegularExpression(QStringLiteral(R"(/MediaBox\s*\[\s*0\s+0\s+([\d.]+)\s+([\d.]+))"))
          .match(text);
  ASSERT_TRUE(box.hasMatch());
  const double pageWidth = box.captured(1).toDouble();
  const double pageHeight = box.captured(2).toDouble();
  EXPECT_GT(pageWidth, pageHeight) << "not landscape";
  const QImage picture = chart::RenderToImage(m_window->Chart().Chart());
  const QSizeF drawn = DrawnImageSize(pdf);
  ASSERT_FALSE(drawn.isEmpty()) << "no picture on the page";
  // The drawn picture must keep the rendered chart's width-to-height ratio within 0.01. It must
  // also come within 5 % of the page's width or of its height.
  EXPECT_NEAR(drawn.width() / drawn.height(), double(picture.width()) / picture.height(), 0.01);
  // It fills the page's width or its height.
  EXPECT_TRUE(std::abs(drawn.width() - pageWidth) < pageWidth * 0.05 ||
              std::abs(drawn.height() - pageHeight) < pageHeight * 0.05)
      << drawn.width() << " x " << drawn.height() << " on " << pageWidth << " x " << pageHeight;

  // A printer that cannot start is a message.
  m_pdf = m_temp.filePath(QStringLiteral("gone/printed.pdf"));
  // A PDF path in a folder that does not exist cannot be written, so printing must give one
  // message and leave no file.
  m_window->PrintChart();
  ASSERT_EQ(m_messages.size(), 1);
  EXPECT_FALSE(QFile::exists(m_pdf));
}

TEST_F(MainWindowFilesTest, ClipboardHoldsTheExportPicture) {
  Select({QStringLiteral("roast-3.json"), QStringLiteral("roast-4.json")});
  QApplication::clipboard()->clear();
  m_window->btnCopyClpb->click();
  const QImage image = QApplication::clipboard()->image();
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), chart::ExportSize(m_window->Chart().Chart()));
  // The rendered chart is converted to the clipboard image's format before the comparison, because
  // the clipboard may hand back another pixel format.
  EXPECT_EQ(image, chart::RenderToImage(m_window->Chart().Chart()).convertToFormat(image.format()));
}

// ---- import ---------------------------------------------------------------------------

TEST_F(MainWindowFilesTest, ImportCopiesRecordingsListsThemAndSaysWhatItDid) {
  const QString recorder = m_temp.filePath(QStringLiteral("recorder"));
  ASSERT_TRUE(QDir().mkpath(recorder));
  samplegen::TSampleOptions kenya;
  kenya.roastName = "Kenya";
  samplegen::TSampleOptions yirga = kenya;
  yirga.roastName = "Yirga";
  yirga.seed = 7;
  ASSERT_TRUE(samplegen::WriteSampleFiles(
      recorder.toStdString(), {{"A6CkZGdpoZ0NoSXoiC4NF", kenya}, {"im-6rXNWpE5", yirga}}));
  ASSERT_TRUE(QFile::copy(InFolder(QStringLiteral("roast-2.json")), recorder + "/zz"));
  QFile notes(recorder + "/notes.txt");
  ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
  notes.write("first crack at 9:10");
  notes.close();

  m_chosenFolder = recorder;
  m_window->mnuImportTools->trigger();
  // The picker starts empty because no import folder is stored yet. On the next import, it starts
  // at the folder that was imported from.
  EXPECT_EQ(m_asked, QStringList{QStringLiteral("Import recordings from @ ")});
  ASSERT_EQ(m_messages.size(), 1);
  EXPECT_EQ(m_messages[0].text,
            QStringLiteral("2 imported, 1 already there, 1 not roast profiles"));
  EXPECT_EQ(m_messages[0].caption, QStringLiteral("Import recordings"));
  EXPECT_EQ(m_messages[0].icon, browser::TChartMessage::Icon::Information);
  EXPECT_EQ(m_store->ReadString(settings::value::ImportFolder, QString()), recorder);
  EXPECT_TRUE(m_window->ProfilesChanged);
  EXPECT_EQ(m_window->CurrentFolder(), m_folder);
  const QStringList names = FileNames();
  EXPECT_EQ(names.size(), 7);
  // Imported recordings are renamed to a date, a four-digit time and the roast name, which adds 2
  // rows to the 5.
  EXPECT_EQ(
      names.filter(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d{4} Kenya\\.json$")))
          .size(),
      1);
  EXPECT_EQ(
      names.filter(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d{4} Yirga\\.json$")))
          .size(),
      1);

  // The list's pop-up has the command too; the recorder's folder is offered again.
  m_messages.clear();
  m_asked.clear();
  m_window->mnuImport->trigger();
  EXPECT_EQ(m_asked, QStringList{QStringLiteral("Import recordings from @ ") + recorder});
  ASSERT_EQ(m_messages.size(), 1);
  EXPECT_EQ(m_messages[0].text,
            QStringLiteral("0 imported, 3 already there, 1 not roast profiles"));
  EXPECT_EQ(m_window->Model().rowCount(), 7);

  m_messages.clear();
  m_chosenFolder.clear();  // cancelled: nothing happens, nothing is said
  m_window->ImportClick();
  EXPECT_TRUE(m_messages.isEmpty());
}

// The bundled samples are the program's own: recordings imported while they are listed go
// to the default folder for roasts, which is then listed.
TEST_F(MainWindowFilesTest, ImportWhileTheSamplesAreListedGoesToTheRoastFolder) {
  const QString samples = browser::BundledSamplesFolder();
  ASSERT_FALSE(samples.isEmpty());
  const QStringList samplesBefore = QDir(samples).entryList(QDir::Files);
  const QByteArray oldHome = qgetenv("HOME");
  const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
  // HOME and XDG_CONFIG_HOME are pointed into the temporary folder, so the default roast folder
  // resolves there. It is read before both variables are restored.
  qputenv("HOME", QFile::encodeName(m_temp.filePath(QStringLiteral("home"))));
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_temp.filePath(QStringLiteral("home/.config"))));
  m_window->SetFolder(samples);
  ASSERT_EQ(m_window->CurrentFolder(), samples);
  m_chosenFolder = m_folder;
  m_window->ImportClick();
  const QString roasts = settings::DefaultStartFolder();
  qputenv("HOME", oldHome);
  qputenv("XDG_CONFIG_HOME", oldConfig);
  EXPECT_EQ(roasts, m_temp.filePath(QStringLiteral("home/Documents/Aillio")));
  ASSERT_EQ(m_messages.size(), 1);
  EXPECT_EQ(m_messages[0].text,
            QStringLiteral("5 imported, 0 already there, 0 not roast profiles"));
  // The five profiles from "roasts" are imported into the default roast folder. The bundled
  // samples folder is left unchanged, and the window then lists the default folder.
  EXPECT_EQ(QDir(samples).entryList(QDir::Files), samplesBefore);
  EXPECT_EQ(m_window->CurrentFolder(), roasts);
  EXPECT_EQ(m_window->Model().rowCount(), 5);
}

}  // namespace
}  // namespace kavrilo::ui
