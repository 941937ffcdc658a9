// An editable drop-down that remembers what was entered in it, most recent first, such as
// the names of the people who roasted. The owner loads and saves the entries; the box only
// keeps their order.
#pragma once

#include <QComboBox>
#include <QStringList>

namespace kavrilo::ui {

// history with text put first, other copies of it (same letter case) dropped and the list
// cut to limit entries. Empty text and empty entries are left out.
QStringList WithNewestFirst(const QStringList& history, const QString& text, int limit);

class THistoryComboBox : public QComboBox {
  Q_OBJECT

 public:
  static constexpr int kDefaultHistorySize = 9;

  explicit THistoryComboBox(QWidget* parent = nullptr);

  // Puts text at the top of the list and in the edit field. Empty text changes nothing.
  void AddToHistory(const QString& text);
  QStringList Items() const;
  // Replaces the list, dropping duplicates and entries past the history size; the text in
  // the edit field stays.
  void SetItems(const QStringList& items);

  int HistorySize() const { return m_historySize; }
  void SetHistorySize(int size);

 private:
  void ShowItems(const QStringList& items);

  int m_historySize = kDefaultHistorySize;
};

}  // namespace kavrilo::ui
