// The database password an operator asked the window to remember, kept in the desktop's secret
// store (QtKeychain: the Secret Service, KWallet) and never in a file. Where no secret store
// answers, nothing is kept and the operator is asked again next time, told why. Window thread
// only; every answer comes from the event loop.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

class PasswordStore final : public QObject {
 public:
  // `password` is set when the store answered with one. `failure` says why the store could not
  // be asked ("" when it answered, also when it holds no password for the user).
  struct Answer {
    QString password;
    bool found = false;
    QString failure;
  };
  using Done = std::function<void(const Answer&)>;

  explicit PasswordStore(QObject* parent = nullptr) : QObject(parent) {}

  // The password remembered for `user`.
  void Read(const QString& user, Done done);
  // Remembers `password` for `user`, replacing an earlier one.
  void Write(const QString& user, const QString& password, Done done);
  // Forgets the password of `user`; a store that holds none answers without failure.
  void Forget(const QString& user, Done done);
};
