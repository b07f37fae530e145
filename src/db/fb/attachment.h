// A connection to a database through fbclient's OO API, and what a program needs to work with it:
// creating and dropping databases, transactions, prepared statements, blobs.
//
// Together with transaction.h, statement.h and message.h this is the layer's Firebird tier. Every
// interface has one owner (owner.h); every failed call throws ServerError (client.h). A small
// program of its own can run on it:
//
//   fb::Attachment attachment = fb::Attachment::Attach("/data/kesto.kst", {"SYSDBA", "pw", 3});
//   fb::Transaction transaction = attachment.StartTransaction();
//   fb::Statement select = attachment.Prepare(transaction, "SELECT CODIGO FROM CIDADE", 3);
//   std::vector<unsigned char> row(select.Output().Length());
//   fb::Cursor cursor = select.OpenCursor(transaction);
//   while (cursor.Fetch(row.data())) { ... select.Output().Describe() says where each column is ...
//   } cursor.Close(); transaction.Commit(); attachment.Detach();
#pragma once

#include <firebird/Interface.h>

#include <string>
#include <string_view>
#include <vector>

#include "db/fb/owner.h"
#include "db/fb/statement.h"
#include "db/fb/transaction.h"

namespace db::fb {

// How to log in. Texts are UTF-8.
struct Login {
  std::string user;
  std::string password;
  int dialect = 3;  // the client's SQL dialect
};

struct TransactionOptions {
  // Seconds a statement waits for a row that another transaction holds before it fails with a
  // lock time-out; 0 keeps the server's default options (concurrency, write, wait for ever).
  unsigned lock_timeout_seconds = 0;
  // Read-only (and then without a lock time-out): for work that must change nothing.
  bool read_only = false;
  // Tables (names as stored) reserved for protected write from the start: nobody else may write
  // them, or reserve them, until the transaction ends; everyone may still read them. The start
  // fails, or waits as the lock time-out says, while another transaction has written or reserved
  // one of them and not ended. Kept by a commit-retaining.
  std::vector<std::string> reserved_tables;
  // With reserved tables: fail at once on a conflict instead of waiting.
  bool no_wait = false;
};

class Attachment {
 public:
  // File names are UTF-8: a plain path opens the file with the embedded engine, "host:path" asks
  // the server on that host. The connection's character set is NONE: texts pass as their bytes.
  static Attachment Attach(const std::string& database_name, const Login& login);
  // Creates the database with a page size of 8192. Without forced writes the engine leaves
  // flushing to the operating system: much faster, not crash-safe.
  static Attachment Create(const std::string& database_name, const Login& login,
                           bool forced_writes);

  Attachment() = default;  // none
  // Detaches quietly; when that fails (a lost connection), releases.
  ~Attachment() = default;
  Attachment(Attachment&&) noexcept = default;
  Attachment& operator=(Attachment&&) noexcept = default;

  explicit operator bool() const { return static_cast<bool>(attachment_); }
  // Each ends the attachment when it succeeds; a failure leaves it as it was.
  void Detach();
  void DropDatabase();  // nobody else may be attached

  // One round trip to the engine.
  void Ping();
  // The database's own SQL dialect.
  int DatabaseDialect();
  // True when the connection goes through a network protocol to a server (also the loopback that
  // fbclient falls back to for a plain path that a server holds open); false for the embedded
  // engine in this process.
  bool ThroughNetwork();
  // The database is in Firebird's read-only mode (gfix -mode read_only).
  bool ReadOnly();

  Transaction StartTransaction(const TransactionOptions& options = {});
  // `sql` is sent as its bytes; prepared in `dialect`.
  Statement Prepare(Transaction& transaction, std::string_view sql, int dialect);
  // The whole content of the blob whose 8-byte id is at `blob_id`.
  std::string ReadBlob(Transaction& transaction, const unsigned char* blob_id);

  Firebird::IAttachment* Get() const { return attachment_.Get(); }

 private:
  explicit Attachment(Firebird::IAttachment* attachment) : attachment_(attachment) {}

  // Calls here are rare (not per row): each has a status of its own, so that the attachment can
  // be asked, whether it answers say, while another thread works with its statements.
  Owner<Firebird::IAttachment> attachment_;
};

}  // namespace db::fb
