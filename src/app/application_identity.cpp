#include "app/application_identity.h"

#include <QCoreApplication>

namespace kavrilo::app {

void SetApplicationIdentity() {
  QCoreApplication::setApplicationName(QStringLiteral("Kavrilo"));
  QCoreApplication::setOrganizationName(QStringLiteral("Kavril"));
}

}  // namespace kavrilo::app
