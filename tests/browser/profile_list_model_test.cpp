/*
 * Checks TProfileListModel against QAbstractItemModelTester, which watches the indexes and signals
 * the model emits while it is filled from a generated folder, sorted, given another weight unit
 * and emptied. WarningCollector turns the tester's complaints into a list the first test asserts
 * empty. The second test sets rows through List().Assign and reads captions, alignments, icon
 * roles and tooltips back through headerData() and data().
 */
#include "browser/profile_list_model.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "samplegen/samplegen.h"

namespace kavrilo::browser {
namespace {

// Collects what the model tester reports instead of letting it end the process.
class WarningCollector {
 public:
  // The comma operator clears the static list before the handler is installed. The list is static
  // because a Qt message handler is a plain function with no object to reach.
  WarningCollector() { s_warnings.clear(), m_previous = qInstallMessageHandler(&Handle); }
  ~WarningCollector() { qInstallMessageHandler(m_previous); }
  const QStringList& Warnings() const { return s_warnings; }

 private:
  static void Handle(QtMsgType type, const QMessageLogContext&, const QString& message) {
    // Debug and info messages are dropped, so only warnings and worse are kept, which is how the
    // tester reports in Warning mode.
    if (type != QtDebugMsg && type != QtInfoMsg) s_warnings.append(message);
  }
  static inline QStringList s_warnings;
  QtMessageHandler m_previous = nullptr;
};

TEST(ProfileListModel, PassesTheModelTesterThroughFillSortAndSwap) {
  QTemporaryDir dir;
  ASSERT_TRUE(samplegen::WriteSampleFiles(QFile::encodeName(dir.path()).toStdString(),
                                          samplegen::VariedFolder(40, 9)));
  WarningCollector warnings;
  TProfileListModel model;
  // Warning mode reports failures through qWarning, where the collector holds them, instead of
  // ending the process. The tester exists before Fill so it sees the reset.
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);

  EXPECT_EQ(model.Fill(dir.path(), settings::TUserSettings()), 40);
  EXPECT_EQ(model.rowCount(), 40);
  EXPECT_EQ(model.columnCount(), kProfileColumnCount);

  // A selection survives sorting: persistent indexes follow their rows.
  const QPersistentModelIndex kept(model.index(7, colFileName));
  const QString keptFile = kept.data().toString();
  // colDate comes twice, so the second call sorts the same column again in the other direction.
  for (int column : {colDate, colDate, colRoastName, colWeight, colRating, colVirtualSamples,
                     colSampleRate, colFileName}) {
    SCOPED_TRACE(column);
    model.Sort(column);
    ASSERT_TRUE(kept.isValid());
    EXPECT_EQ(kept.data().toString(), keptFile);
    EXPECT_EQ(model.List().Row(kept.row()).Text(colFileName), keptFile);
  }
  model.sort(colWeight, Qt::DescendingOrder);
  EXPECT_TRUE(model.List().SortDescending());
  EXPECT_EQ(kept.data().toString(), keptFile);

  // The view is told that every weight changed, so it shows them again.
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  model.SwapWeightUnitInList(profile::TWeightUnit::Ounce);
  // One signal covers the whole weight column, from row 0 to row 39 of the 40.
  ASSERT_EQ(changed.size(), 1);
  EXPECT_EQ(changed[0][0].toModelIndex(), model.index(0, colWeight));
  EXPECT_EQ(changed[0][1].toModelIndex(), model.index(39, colWeight));
  EXPECT_TRUE(model.index(0, colWeight).data().toString().endsWith("oz"));
  // Filling from a folder that does not exist leaves no rows, which invalidates the persistent
  // index.
  EXPECT_EQ(model.Fill(dir.filePath("absent"), settings::TUserSettings()), 0);
  EXPECT_FALSE(kept.isValid());
  EXPECT_TRUE(warnings.Warnings().isEmpty()) << warnings.Warnings().join('\n').toStdString();
}

TEST(ProfileListModel, CaptionsAlignmentsAndIcons) {
  TProfileListModel model;
  TProfileRow playback;
  playback.Text(colWeight) = "250g";
  playback.Text(colFileName) = "x-KVP.json";
  playback.mainIcon = TMainIcon::Playback;
  playback.stateIcon = TStateIcon::OneSample;
  TProfileRow plain;
  model.List().Assign({playback, plain});
  // Fatal mode: any inconsistency the tester finds in these two rows ends the process.
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  QStringList captions;
  for (int c = 0; c < model.columnCount(); ++c)
    captions.append(model.headerData(c, Qt::Horizontal).toString());
  EXPECT_EQ(captions.join('|'), "Date|Roast name|Weight|*|KVF|SR|Filename");
  // The horizontal mask drops vertical bits, so only left or right alignment is compared.
  const auto alignment = [&](int column) {
    return model.index(0, column).data(Qt::TextAlignmentRole).value<Qt::Alignment>() &
           Qt::AlignHorizontal_Mask;
  };
  EXPECT_EQ(alignment(colWeight), Qt::AlignRight);
  EXPECT_EQ(alignment(colRating), Qt::AlignRight);
  EXPECT_EQ(alignment(colRoastName), Qt::AlignLeft);
  const QModelIndex first = model.index(0, colDate);
  EXPECT_EQ(first.data(TProfileListModel::MainIconRole).toInt(), 2);
  EXPECT_EQ(first.data(TProfileListModel::StateIconRole).toInt(), 3);
  EXPECT_EQ(first.data(Qt::ToolTipRole).toString(),
            "Profile created for playback on the Bullet\n"
            "Profile with a sample rate of 1 sample per second");
  const QModelIndex second = model.index(1, colDate);
  // A default row has no main icon (-1) and no tooltip.
  EXPECT_EQ(second.data(TProfileListModel::MainIconRole).toInt(), -1);
  EXPECT_FALSE(second.data(Qt::ToolTipRole).isValid());
}

}  // namespace
}  // namespace kavrilo::browser
