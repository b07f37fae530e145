#include "app/password_store.h"

#include <qt6keychain/keychain.h>

#include <QTimer>
#include <memory>

#include "app/count_text.h"
#include "app/translated.h"
#include "i18n/translate.h"

namespace {

// The secret store's name for the program's entries; each entry is named by the database user.
const QString kService = QStringLiteral("norva2kesto");
// A session without a secret store may leave a request unanswered until D-Bus gives up, which
// takes longer than an operator waits for a dialog: after this long it counts as no answer.
constexpr int kAnswerMilliseconds = 3000;

PasswordStore::Answer AnswerOf(const QKeychain::Job& job) {
  PasswordStore::Answer answer;
  switch (job.error()) {
    case QKeychain::NoError:
      answer.found = true;
      break;
    case QKeychain::EntryNotFound:
      break;
    default:
      answer.failure = job.errorString().isEmpty()
                           ? Translated(i18n::Tr("the secret store gave no reason"))
                           : job.errorString();
  }
  return answer;
}

// Starts `job` (which deletes itself when it has finished) and hands its answer to `done`.
void Start(QKeychain::Job* job, const QString& user, PasswordStore::Done done) {
  job->setAutoDelete(true);
  // Never QSettings, which would put the password into a file in plain text.
  job->setInsecureFallback(false);
  job->setKey(user);
  // Answered once: by the store, or by the timer when the store is silent.
  const auto answered = std::make_shared<bool>(false);
  QTimer::singleShot(kAnswerMilliseconds, job->parent(), [done, answered] {
    if (std::exchange(*answered, true)) return;
    done({QString(), false,
          Formatted(i18n::Tr("it did not answer within %s seconds"),
                    CountText(kAnswerMilliseconds / 1000))});
  });
  QObject::connect(job, &QKeychain::Job::finished, job, [done, answered](QKeychain::Job* finished) {
    if (std::exchange(*answered, true)) return;
    PasswordStore::Answer answer = AnswerOf(*finished);
    if (answer.found) {
      if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(finished)) {
        answer.password = read->textData();
      }
    }
    done(answer);
  });
  job->start();
}

}  // namespace

void PasswordStore::Read(const QString& user, Done done) {
  Start(new QKeychain::ReadPasswordJob(kService, this), user, std::move(done));
}

void PasswordStore::Write(const QString& user, const QString& password, Done done) {
  auto* job = new QKeychain::WritePasswordJob(kService, this);
  job->setTextData(password);
  Start(job, user, std::move(done));
}

void PasswordStore::Forget(const QString& user, Done done) {
  Start(new QKeychain::DeletePasswordJob(kService, this), user, std::move(done));
}
