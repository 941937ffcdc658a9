// Shows a message of the logic as a modal message box with its caption and icon.
#pragma once

#include "profile/user_message.h"

class QWidget;

namespace kavrilo::ui {

void ShowUserMessage(QWidget* parent, const profile::TUserMessage& message);

}  // namespace kavrilo::ui
