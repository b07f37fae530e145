// The application object of the window program: a QApplication whose event delivery is the last
// net for errors that escape an event handler.
#pragma once

#include <QApplication>

namespace crash {

class Application : public QApplication {
 public:
  Application(int& argc, char** argv) : QApplication(argc, argv) {}

  // Delivers the event; an error escaping its handler goes to HandleException, and the event
  // counts as not handled. Qt's own code has no unwind cleanups: handlers of the program should
  // catch themselves and leave this for what they miss.
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace crash
