// One running program per user: a second start asks the first to come to the front and
// ends; the first listens on a local socket named after the user.
#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <functional>

namespace kavrilo::app {

class TSingleInstance : public QObject {
  Q_OBJECT

 public:
  explicit TSingleInstance(const QString& name = DefaultName(), QObject* parent = nullptr);

  // The per-user name of the socket.
  static QString DefaultName();

  // True when another instance answered: it was asked to come to the front.
  bool AskRunningInstance();
  // Starts listening; raise is called whenever a later start knocks.
  bool Listen(std::function<void()> raise);

 private:
  QString m_name;
  QLocalServer m_server;
  std::function<void()> m_raise;
};

}  // namespace kavrilo::app
