// Owners of the fbclient OO API handles the baseline uses. Every failed call throws
// Firebird::FbException through the client's status; Client::Describe turns one into text.
#pragma once

#include <firebird/Interface.h>

#include <string>

namespace baseline {

class Client {
 public:
  Client();
  ~Client();
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  Firebird::ThrowStatusWrapper* Status() { return &status_; }
  Firebird::IProvider* Provider() const { return provider_; }
  Firebird::IUtil* Util() const { return util_; }
  std::string Describe(const Firebird::FbException& error) const;

 private:
  Firebird::IMaster* master_;
  Firebird::IUtil* util_;
  Firebird::ThrowStatusWrapper status_;
  Firebird::IProvider* provider_;
};

// A successful detach, commit, free or close also releases the interface; an owner that still holds
// one at its end failed or was never finished, and only releases it.
class Attachment {
 public:
  // Attaches without a character set (NONE): texts travel as the stored bytes.
  Attachment(Client& client, const std::string& path, const std::string& user,
             const std::string& password);
  ~Attachment();
  Attachment(const Attachment&) = delete;
  Attachment& operator=(const Attachment&) = delete;

  Firebird::IAttachment* Get() const { return attachment_; }
  void Detach();

 private:
  Client& client_;
  Firebird::IAttachment* attachment_;
};

class Transaction {
 public:
  Transaction(Client& client, Attachment& attachment);  // the server's default options
  ~Transaction();                                       // rolls back what was not committed
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  Firebird::ITransaction* Get() const { return transaction_; }
  void CommitRetaining();
  void Commit();

 private:
  Client& client_;
  Firebird::ITransaction* transaction_;
};

class Statement {
 public:
  Statement(Client& client, Attachment& attachment, Transaction& transaction,
            const std::string& sql, unsigned dialect);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Firebird::IStatement* Get() const { return statement_; }
  // Owned by the statement.
  Firebird::IMessageMetadata* InputMetadata() const { return input_; }
  Firebird::IMessageMetadata* OutputMetadata() const { return output_; }

  void Execute(Transaction& transaction, const unsigned char* input);

 private:
  Client& client_;
  Firebird::IStatement* statement_;
  Firebird::IMessageMetadata* input_;
  Firebird::IMessageMetadata* output_;
};

class Cursor {
 public:
  Cursor(Client& client, Statement& statement, Transaction& transaction,
         const unsigned char* input = nullptr);
  ~Cursor();
  Cursor(const Cursor&) = delete;
  Cursor& operator=(const Cursor&) = delete;

  // Fills `row` (laid out as the statement's output metadata); false at the end.
  bool Fetch(unsigned char* row);

 private:
  Client& client_;
  Firebird::IResultSet* cursor_;
};

}  // namespace baseline
