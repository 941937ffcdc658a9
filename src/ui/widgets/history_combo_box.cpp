#include "ui/widgets/history_combo_box.h"

#include <QCompleter>
#include <QLineEdit>
#include <algorithm>

namespace kavrilo::ui {

QStringList WithNewestFirst(const QStringList& history, const QString& text, int limit) {
  QStringList result;
  if (!text.isEmpty()) result.append(text);
  for (const QString& entry : history) {
    if (result.size() >= limit) break;
    if (!entry.isEmpty() && !result.contains(entry, Qt::CaseSensitive)) result.append(entry);
  }
  if (result.size() > limit) result.resize(std::max(limit, 0));
  return result;
}

THistoryComboBox::THistoryComboBox(QWidget* parent) : QComboBox(parent) {
  setEditable(true);
  // Entries join the history when the owner accepts the whole form, not on every Enter.
  setInsertPolicy(QComboBox::NoInsert);
  // "anna" and "Anna" are different entries; the completer must not turn one into the other.
  completer()->setCaseSensitivity(Qt::CaseSensitive);
}

void THistoryComboBox::AddToHistory(const QString& text) {
  if (text.isEmpty()) return;
  ShowItems(WithNewestFirst(Items(), text, m_historySize));
  setCurrentIndex(0);
}

QStringList THistoryComboBox::Items() const {
  QStringList items;
  items.reserve(count());
  for (int i = 0; i < count(); ++i) items.append(itemText(i));
  return items;
}

void THistoryComboBox::SetItems(const QStringList& items) {
  ShowItems(WithNewestFirst(items, QString(), m_historySize));
}

void THistoryComboBox::SetHistorySize(int size) {
  m_historySize = std::max(size, 1);
  SetItems(Items());
}

void THistoryComboBox::ShowItems(const QStringList& items) {
  // clear() empties the edit field of an editable box; what the user typed must survive.
  const QString typed = currentText();
  {
    const QSignalBlocker blocker(this);
    clear();
    addItems(items);
    setCurrentIndex(-1);
  }
  setEditText(typed);
}

}  // namespace kavrilo::ui
