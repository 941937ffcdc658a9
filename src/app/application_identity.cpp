/*
 * Gives Qt the program's application and organisation names and its version, taken from the
 * build's version macro.
 */
#include "app/application_identity.h"

#include <QCoreApplication>

namespace kavrilo::app {

const char* const kVersion = KAVRILO_VERSION;

void SetApplicationIdentity() {
  QCoreApplication::setApplicationName(QStringLiteral("Kavrilo"));
  QCoreApplication::setOrganizationName(QStringLiteral("Kavril"));
  QCoreApplication::setApplicationVersion(QString::fromLatin1(kVersion));
}

}  // namespace kavrilo::app
