// Blocking network work off the window's thread: the caller waits in an event loop, so the
// window keeps painting and its buttons (an Abort) keep working while the work runs.
#pragma once

#include <QEventLoop>
#include <QThread>
#include <memory>
#include <utility>

namespace kavrilo::ui {

// Runs work on a worker thread and returns its result once it ends. The caller guards
// against being entered again while it waits (a disabled button, a modal window).
template <class Work>
auto RunOffThread(Work work) -> decltype(work()) {
  decltype(work()) result{};
  std::unique_ptr<QThread> thread(QThread::create([&result, &work] { result = work(); }));
  QEventLoop loop;
  QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
  thread->start();
  if (!thread->isFinished()) loop.exec();
  thread->wait();
  return result;
}

}  // namespace kavrilo::ui
