/*
 * Keeps one running program per user through a local socket named after the user's id.
 * AskRunningInstance connects and sends a line; Listen claims the name and calls the raise
 * callback for each connection. The ask has to come before Listen, because Listen takes over a
 * name it cannot bind.
 */
#include "app/single_instance.h"

#include <unistd.h>

#include <QLocalSocket>

namespace kavrilo::app {

TSingleInstance::TSingleInstance(const QString& name, QObject* parent)
    : QObject(parent), m_name(name) {}

QString TSingleInstance::DefaultName() {
  return QStringLiteral("Kavrilo-TfrmKavrilo-%1").arg(::getuid());
}

bool TSingleInstance::AskRunningInstance() {
  QLocalSocket socket;
  socket.connectToServer(m_name);
  // No connection within 500 ms counts as no running instance.
  if (!socket.waitForConnected(500)) return false;
  socket.write("raise\n");
  socket.waitForBytesWritten(500);
  socket.disconnectFromServer();
  return true;
}

bool TSingleInstance::Listen(std::function<void()> raise) {
  m_raise = std::move(raise);
  // Only the same user may connect to the socket.
  m_server.setSocketOptions(QLocalServer::UserAccessOption);
  if (!m_server.listen(m_name)) {
    // A socket left behind by a program that crashed: nobody answered, so take it over.
    QLocalServer::removeServer(m_name);
    if (!m_server.listen(m_name)) return false;
  }
  connect(&m_server, &QLocalServer::newConnection, this, [this] {
    // The loop drains every pending connection. Nothing is read from a connection: any connection
    // at all raises the window, and each socket deletes itself once it disconnects.
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
      connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      if (m_raise) m_raise();
    }
  });
  return true;
}

}  // namespace kavrilo::app
