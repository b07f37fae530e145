/*
 * Wraps the client library's interfaces in owning objects that throw on failure and clean up in
 * their destructors. A Client comes first: the other owners keep a reference to it and report
 * through its single status object, so it has to outlive them. From there an Attachment starts
 * Transactions and prepares Statements, and a Cursor opens on a Statement within a Transaction.
 * Destructors swallow the library's exception and fall back to a plain release.
 */
#include "baseline/firebird.h"

namespace baseline {

using Firebird::FbException;

// The initializers depend on the declaration order of the members: master_ must be set before the
// three that are obtained through it.
Client::Client()
    : master_(Firebird::fb_get_master_interface()),
      util_(master_->getUtilInterface()),
      status_(master_->getStatus()),
      provider_(master_->getDispatcher()) {}

Client::~Client() {
  provider_->release();
  status_.dispose();
}

std::string Client::Describe(const FbException& error) const {
  char text[2048];
  util_->formatStatus(text, sizeof text, error.getStatus());
  return text;
}

Attachment::Attachment(Client& client, const std::string& path, const std::string& user,
                       const std::string& password)
    : client_(client) {
  // The parameter block is a separately owned object, so it is disposed on both paths. The catch
  // block covers a failed attach, where the destructor of this half-built object would not run.
  Firebird::IXpbBuilder* dpb =
      client.Util()->getXpbBuilder(client.Status(), Firebird::IXpbBuilder::DPB, nullptr, 0);
  try {
    dpb->insertString(client.Status(), isc_dpb_user_name, user.c_str());
    dpb->insertString(client.Status(), isc_dpb_password, password.c_str());
    attachment_ = client.Provider()->attachDatabase(client.Status(), path.c_str(),
                                                    dpb->getBufferLength(client.Status()),
                                                    dpb->getBuffer(client.Status()));
  } catch (...) {
    dpb->dispose();
    throw;
  }
  dpb->dispose();
}

Attachment::~Attachment() {
  if (!attachment_) return;
  try {
    attachment_->detach(client_.Status());
    // Returning here skips the release below, which would otherwise drop a reference the
    // successful detach has already given up.
    return;
  } catch (const FbException&) {
  }
  attachment_->release();
}

void Attachment::Detach() {
  attachment_->detach(client_.Status());
  // Cleared only once detach has succeeded; if it throws, the pointer stays set and the destructor
  // tries again. Get() returns null from here on.
  attachment_ = nullptr;
}

Transaction::Transaction(Client& client, Attachment& attachment)
    : client_(client),
      transaction_(attachment.Get()->startTransaction(client.Status(), 0, nullptr)) {}

Transaction::~Transaction() {
  if (!transaction_) return;
  try {
    transaction_->rollback(client_.Status());
    return;
  } catch (const FbException&) {
  }
  transaction_->release();
}

void Transaction::CommitRetaining() {
  transaction_->commitRetaining(client_.Status());
}

void Transaction::Commit() {
  transaction_->commit(client_.Status());
  transaction_ = nullptr;
}

// The metadata is fetched from statement_, so that member must stay declared before input_ and
// output_.
Statement::Statement(Client& client, Attachment& attachment, Transaction& transaction,
                     const std::string& sql, unsigned dialect)
    : client_(client),
      statement_(attachment.Get()->prepare(client.Status(), transaction.Get(), 0, sql.c_str(),
                                           dialect,
                                           Firebird::IStatement::PREPARE_PREFETCH_METADATA)),
      input_(statement_->getInputMetadata(client.Status())),
      output_(statement_->getOutputMetadata(client.Status())) {}

Statement::~Statement() {
  input_->release();
  output_->release();
  try {
    statement_->free(client_.Status());
    return;
  } catch (const FbException&) {
  }
  statement_->release();
}

// A statement without parameters may be run with a null input. The two trailing nulls mean that no
// output row is requested.
void Statement::Execute(Transaction& transaction, const unsigned char* input) {
  statement_->execute(client_.Status(), transaction.Get(), input_,
                      const_cast<unsigned char*>(input), nullptr, nullptr);
}

Cursor::Cursor(Client& client, Statement& statement, Transaction& transaction,
               const unsigned char* input)
    : client_(client),
      cursor_(statement.Get()->openCursor(
          client.Status(), transaction.Get(), statement.InputMetadata(),
          const_cast<unsigned char*>(input), statement.OutputMetadata(), 0)) {}

Cursor::~Cursor() {
  try {
    cursor_->close(client_.Status());
    return;
  } catch (const FbException&) {
  }
  cursor_->release();
}

bool Cursor::Fetch(unsigned char* row) {
  return cursor_->fetchNext(client_.Status(), row) == Firebird::IStatus::RESULT_OK;
}

}  // namespace baseline
