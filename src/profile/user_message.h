// A message for the user: text, caption and icon. Every subsystem returns its problems and
// questions this way and the window shows them, so the type sits below all of them.
#pragma once

#include <QString>

namespace kavrilo::profile {

struct TUserMessage {
  enum class Icon { Information, Warning, Error };
  QString text;
  QString caption;
  Icon icon = Icon::Information;
};

}  // namespace kavrilo::profile
