/*
 * Maps the message's icon to a QMessageBox icon, with Information as the fallback, and shows it
 * modally with a single OK button.
 */
#include "ui/user_message_box.h"

#include <QMessageBox>

namespace kavrilo::ui {

void ShowUserMessage(QWidget* parent, const profile::TUserMessage& message) {
  QMessageBox::Icon icon = QMessageBox::Information;
  if (message.icon == profile::TUserMessage::Icon::Warning) icon = QMessageBox::Warning;
  if (message.icon == profile::TUserMessage::Icon::Error) icon = QMessageBox::Critical;
  QMessageBox box(icon, message.caption, message.text, QMessageBox::Ok, parent);
  box.exec();
}

}  // namespace kavrilo::ui
