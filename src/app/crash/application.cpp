#include "app/crash/application.h"

#include "app/crash/last_chance.h"

namespace crash {

bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    HandleException(std::current_exception());
    return false;
  }
}

}  // namespace crash
