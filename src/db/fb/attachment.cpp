#include "db/fb/attachment.h"

#include <langinfo.h>
#include <locale.h>

#include <cstring>

#include "db/fb/client.h"

namespace db::fb {
namespace {

// fbclient converts a file name from UTF-8 to the "system" character set, which it takes from the
// locale (LC_CTYPE) of the thread that makes the process's first conversion, once for the life of
// the process. A program that never chose a locale runs in the C locale, whose character set is
// ASCII, and every name with another character would fail ("Cannot transliterate character between
// character sets"). The C locale says nothing about the bytes of file names, so a thread in it
// attaches in C.UTF-8: a UTF-8 name then reaches the file system unchanged. Under any other locale
// the client converts the name to that locale's character set, as the system's tools do.
class FileNameLocale {
 public:
  FileNameLocale() {
    const char* codeset = nl_langinfo(CODESET);
    if (std::strcmp(codeset, "ANSI_X3.4-1968") != 0 && std::strcmp(codeset, "ASCII") != 0) return;
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    if (utf8 != locale_t{}) previous_ = uselocale(utf8);
  }
  ~FileNameLocale() {
    if (previous_ != locale_t{}) uselocale(previous_);
  }
  FileNameLocale(const FileNameLocale&) = delete;
  FileNameLocale& operator=(const FileNameLocale&) = delete;

 private:
  locale_t previous_{};
};

// A DPB of the user, the password and the dialect, with texts and the file name in UTF-8. No
// isc_dpb_lc_ctype: the connection's character set stays NONE, and the bytes of texts pass
// untouched.
Owner<Firebird::IXpbBuilder> MakeDpb(Status& status, const Login& login) {
  Owner<Firebird::IXpbBuilder> dpb(
      Util()->getXpbBuilder(&status, Firebird::IXpbBuilder::DPB, nullptr, 0));
  dpb->insertTag(&status, isc_dpb_utf8_filename);
  dpb->insertString(&status, isc_dpb_user_name, login.user.c_str());
  dpb->insertString(&status, isc_dpb_password, login.password.c_str());
  dpb->insertInt(&status, isc_dpb_sql_dialect, login.dialect);
  return dpb;
}

}  // namespace

Attachment Attachment::Attach(const std::string& database_name, const Login& login) {
  Status status;
  const Owner<Firebird::IXpbBuilder> dpb = MakeDpb(status, login);
  const FileNameLocale locale;
  return Attachment(Provider()->attachDatabase(
      &status, database_name.c_str(), dpb->getBufferLength(&status), dpb->getBuffer(&status)));
}

Attachment Attachment::Create(const std::string& database_name, const Login& login,
                              bool forced_writes) {
  Status status;
  const Owner<Firebird::IXpbBuilder> dpb = MakeDpb(status, login);
  dpb->insertInt(&status, isc_dpb_page_size, 8192);
  dpb->insertInt(&status, isc_dpb_force_write, forced_writes ? 1 : 0);
  const FileNameLocale locale;
  return Attachment(Provider()->createDatabase(
      &status, database_name.c_str(), dpb->getBufferLength(&status), dpb->getBuffer(&status)));
}

void Attachment::Detach() {
  Status status;
  attachment_->detach(&status);
  attachment_.Released();
}

void Attachment::DropDatabase() {
  Status status;
  attachment_->dropDatabase(&status);
  attachment_.Released();
}

void Attachment::Ping() {
  Status status;
  attachment_->ping(&status);
}

int Attachment::DatabaseDialect() {
  Status status;
  const unsigned char items[] = {isc_info_db_sql_dialect, isc_info_end};
  unsigned char answer[16] = {};
  attachment_->getInfo(&status, sizeof items, items, sizeof answer, answer);
  if (answer[0] != isc_info_db_sql_dialect) return 1;  // servers before dialects: dialect 1
  const unsigned length = answer[1] | answer[2] << 8;
  int value = 0;
  for (unsigned i = 0; i < length && i < 4; ++i) value |= answer[3 + i] << (8 * i);
  return value;
}

bool Attachment::ThroughNetwork() {
  // One version text per layer the connection passes: the engine's alone when it is embedded, then
  // one more for each network hop ("... Firebird 3.0/tcp (host)/P15:C").
  Status status;
  const unsigned char items[] = {isc_info_firebird_version, isc_info_end};
  unsigned char answer[1024] = {};
  attachment_->getInfo(&status, sizeof items, items, sizeof answer, answer);
  return answer[0] == isc_info_firebird_version && answer[3] > 1;
}

bool Attachment::ReadOnly() {
  Status status;
  const unsigned char items[] = {isc_info_db_read_only, isc_info_end};
  unsigned char answer[16] = {};
  attachment_->getInfo(&status, sizeof items, items, sizeof answer, answer);
  return answer[0] == isc_info_db_read_only && answer[3] != 0;
}

Transaction Attachment::StartTransaction(const TransactionOptions& options) {
  Status status;
  if (options.read_only) {
    // Concurrency: one snapshot for the whole work, as the run's own transaction reads.
    const Owner<Firebird::IXpbBuilder> tpb(
        Util()->getXpbBuilder(&status, Firebird::IXpbBuilder::TPB, nullptr, 0));
    tpb->insertTag(&status, isc_tpb_concurrency);
    tpb->insertTag(&status, isc_tpb_read);
    tpb->insertTag(&status, isc_tpb_wait);
    return Transaction(attachment_->startTransaction(&status, tpb->getBufferLength(&status),
                                                     tpb->getBuffer(&status)));
  }
  if (options.lock_timeout_seconds == 0 && options.reserved_tables.empty()) {
    // No parameter block: the server's default options.
    return Transaction(attachment_->startTransaction(&status, 0, nullptr));
  }
  // The defaults spelled out, since a parameter block replaces all of them.
  const Owner<Firebird::IXpbBuilder> tpb(
      Util()->getXpbBuilder(&status, Firebird::IXpbBuilder::TPB, nullptr, 0));
  tpb->insertTag(&status, isc_tpb_concurrency);
  tpb->insertTag(&status, isc_tpb_write);
  if (options.no_wait) {
    tpb->insertTag(&status, isc_tpb_nowait);
  } else {
    tpb->insertTag(&status, isc_tpb_wait);
    if (options.lock_timeout_seconds > 0) {
      tpb->insertInt(&status, isc_tpb_lock_timeout, static_cast<int>(options.lock_timeout_seconds));
    }
  }
  for (const std::string& table : options.reserved_tables) {
    tpb->insertString(&status, isc_tpb_lock_write, table.c_str());
    tpb->insertTag(&status, isc_tpb_protected);
  }
  return Transaction(attachment_->startTransaction(&status, tpb->getBufferLength(&status),
                                                   tpb->getBuffer(&status)));
}

Statement Attachment::Prepare(Transaction& transaction, std::string_view sql, int dialect) {
  Status status;
  return Statement(attachment_->prepare(
      &status, transaction.Get(), static_cast<unsigned>(sql.size()), sql.data(),
      static_cast<unsigned>(dialect), Firebird::IStatement::PREPARE_PREFETCH_METADATA));
}

std::string Attachment::ReadBlob(Transaction& transaction, const unsigned char* blob_id) {
  Status status;
  ISC_QUAD id;
  std::memcpy(&id, blob_id, sizeof id);
  Owner<Firebird::IBlob> blob(attachment_->openBlob(&status, transaction.Get(), &id, 0, nullptr));
  std::string bytes;
  char segment[16384];
  for (;;) {
    unsigned length = 0;
    const int result = blob->getSegment(&status, sizeof segment, segment, &length);
    if (result != Firebird::IStatus::RESULT_OK && result != Firebird::IStatus::RESULT_SEGMENT) {
      break;
    }
    bytes.append(segment, length);
  }
  return bytes;  // the owner closes the blob
}

}  // namespace db::fb
