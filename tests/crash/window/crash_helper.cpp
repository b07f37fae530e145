// A program that fails on purpose, for the tests of failures that end or restart a process:
//   crash_helper <failure> <report file> [<box file> <button>]
// or that writes the attachments of a bug report, puts their folder's path into <folder file> and
// ends normally:
//   crash_helper attachments <folder file>
// <failure> is segv, fpe, abort, terminate or throw (an exception escaping an event handler).
// With <box file>, the failure happens inside the event loop of a crash::Application and the
// exception box that follows is played: the texts of its buttons go to <box file>, then <button>
// is clicked. Started again while <box file> exists (a restart), it writes its arguments to
// "<box file>.restarted" and ends.
#include <stdlib.h>

#include <QAbstractButton>
#include <QFile>
#include <QTimer>
#include <cstring>
#include <stdexcept>
#include <string>

#include "crash/application.h"
#include "crash/last_chance.h"
#include "crash/ui/exception_box.h"
#include "crash/ui/mailer.h"

namespace {

constexpr const char* kSecret = "quilbonza-7731";

// Volatile all through, so that the optimiser keeps the faulting access.
[[gnu::noinline]] void WriteThroughNull() {
  volatile int* volatile pointer = nullptr;
  *pointer = 42;
}

[[gnu::noinline]] void DivideByZero() {
  volatile int one = 1;
  volatile int zero = 0;
  volatile int quotient = one / zero;
  (void)quotient;
}

[[gnu::noinline]] void ThrowLengthError() {
  throw std::length_error("thrown where nothing may throw");
}

[[gnu::noinline]] void RunWithoutExceptions() noexcept {
  ThrowLengthError();
}

// Keeps a copy of the password on the stack, where the report's stack dump looks.
[[gnu::noinline]] int FailWithSecretOnStack(const std::string& failure) {
  volatile char copy[32] = {};
  for (size_t i = 0; i < std::strlen(kSecret); ++i) copy[i] = kSecret[i];
  if (failure == "segv") WriteThroughNull();
  if (failure == "fpe") DivideByZero();
  if (failure == "abort") abort();
  if (failure == "terminate") RunWithoutExceptions();
  if (failure == "throw") throw std::runtime_error("escaped from an event handler");
  return copy[0];
}

void PlayTheBox(const QString& box_file, const QString& choice) {
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [box_file, choice] {
    auto* box = qobject_cast<crash::ExceptionBox*>(QApplication::activeModalWidget());
    if (box == nullptr || box->property("played").toBool()) return;
    box->setProperty("played", true);
    QFile out(box_file);
    if (!out.open(QIODevice::WriteOnly)) return;
    for (QAbstractButton* button : box->findChildren<QAbstractButton*>()) {
      out.write(button->text().toUtf8() + "\n");
      if (button->text() == choice) {
        QTimer::singleShot(0, button, &QAbstractButton::click);
      }
    }
  });
  timer->start(0);
}

}  // namespace

// The attachments' folder goes with the application object, at the end of the program.
int WriteAttachmentsAndEnd(int argc, char** argv) {
  QApplication application(argc, argv);
  const crash::Attachments attachments =
      crash::WriteAttachments({"a report", std::nullopt, QImage(8, 8, QImage::Format_RGB32)});
  QFile out(argv[2]);
  if (!out.open(QIODevice::WriteOnly)) return 3;
  out.write(attachments.folder.toUtf8());
  return 0;
}

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const std::string failure = argv[1];
  if (failure == "attachments") return WriteAttachmentsAndEnd(argc, argv);
  crash::Install({argv[2], {}});
  crash::RegisterSecret(kSecret);
  if (argc < 4) return FailWithSecretOnStack(failure) == 0 ? 0 : 1;
  if (argc < 5) return 2;
  if (QFile::exists(argv[3])) {
    // Written whole under another name, so that the test never reads it half done.
    const QString restarted = QString(argv[3]) + ".restarted";
    QFile part(restarted + ".part");
    if (!part.open(QIODevice::WriteOnly)) return 3;
    for (int i = 1; i < argc; ++i) part.write(QByteArray(argv[i]) + "\n");
    part.close();
    return part.rename(restarted) ? 0 : 3;
  }
  crash::Application application(argc, argv);
  PlayTheBox(argv[3], argv[4]);
  QTimer::singleShot(0, [failure] { FailWithSecretOnStack(failure); });
  return QApplication::exec();
}
