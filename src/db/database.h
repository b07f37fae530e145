// A connection to one Firebird database (the role of ADCNorva and ADCKesto).
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace db {

namespace fb {
class Attachment;
}

class CodePage;
class Dataset;
class Transaction;

class Database {
 public:
  // `name` is the component name used in messages ("ADCKesto").
  explicit Database(std::string name);
  ~Database();  // closes as Close() does
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  const std::string& Name() const { return name_; }

  // Settings; they take effect at the next Open(). A plain path opens the file with the embedded
  // engine; "host:path" reaches a server. Names, user and password are UTF-8; a file name may hold
  // any character the file system does.
  void SetDatabaseName(std::string database_name) { database_name_ = std::move(database_name); }
  const std::string& DatabaseName() const { return database_name_; }
  void SetUserName(std::string user) { user_ = std::move(user); }
  const std::string& UserName() const { return user_; }
  void SetPassword(std::string password) { password_ = std::move(password); }
  // The client's dialect; lowered to the database's own when that is lower.
  void SetSqlDialect(int dialect) { requested_dialect_ = dialect; }
  // Texts pass as bytes of this code page (connection character set NONE); "windows-1252" unless
  // set. Only while not connected: DatasetError when connected; CodePageError for a name that
  // CodePage refuses.
  void SetCodePage(const std::string& code_page_name);

  // Takes the database name, user, password, requested dialect and code page of `other`, for a
  // second connection to the same database. Only while not connected (DatasetError).
  void CopySettingsFrom(const Database& other);

  // Attaches with the user, the password and the requested dialect, without a character set (NONE),
  // or throws ServerError naming the database (never the password). Nothing happens when already
  // connected.
  void Open();
  // Nothing happens when not connected. Otherwise ends every active transaction with its default
  // action (Transaction::DefaultAction), closes every dataset of the connection, detaches. A
  // connection that is already lost is dropped all the same. The one failure thrown, once all
  // that is done, is that of rows a table held back and a commit at close could not send (the
  // rows before the refused one are committed); the destructor drops it.
  void Close();
  bool Connected() const { return attachment_ != nullptr; }
  // One round trip to the engine: false when not connected or when the connection is lost.
  bool Reachable() const noexcept;

  // The statements' dialect: while connected the lower of the requested and the database's.
  int SqlDialect() const;
  int DatabaseSqlDialect() const;  // the database's own, while connected
  // While connected: whether the connection goes through a network to a server, rather than to
  // the embedded engine in this process. A plain path is not always embedded: fbclient reaches a
  // server through the loopback when the server holds the file open.
  bool ThroughNetwork() const { return through_network_; }
  // While connected: the database is in Firebird's read-only mode, so that no change can succeed.
  bool ReadOnly() const;
  const CodePage& Codepage() const { return *code_page_; }

 private:
  // The layer's own classes reach the attachment and keep the lists.
  friend class Dataset;
  friend class Transaction;
  friend class ServiceClient;  // the services (backup.h) log in as the connection does

  std::string name_;
  std::string database_name_;
  std::string user_;
  std::string password_;
  int requested_dialect_ = 3;
  int database_dialect_ = 0;
  bool through_network_ = false;
  std::unique_ptr<CodePage> code_page_;
  std::unique_ptr<fb::Attachment> attachment_;  // null while not connected
  std::vector<Dataset*> datasets_;
  std::vector<Transaction*> transactions_;
};

// Creates a database file (embedded path or "host:path") with the given dialect and a page size of
// 8192, then detaches. Throws ServerError "Cannot create database 'NAME': ...". Without forced
// writes the engine leaves flushing to the operating system: much faster, not crash-safe (scratch
// databases of tests).
// Used by the tests and the demo-data generator; the conversion never creates databases.
void CreateDatabase(const std::string& database_name, int dialect, const std::string& user,
                    const std::string& password, bool forced_writes = true);
// Deletes a database through the engine or server that serves it; nobody else may be attached.
// Throws ServerError "Cannot drop database 'NAME': ...". Used by the tests.
void DropDatabase(const std::string& database_name, const std::string& user,
                  const std::string& password);

}  // namespace db
