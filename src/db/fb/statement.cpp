#include "db/fb/statement.h"

#include "db/fb/transaction.h"

namespace db::fb {

bool Cursor::Fetch(unsigned char* row) {
  return cursor_->fetchNext(&status_, row) == Firebird::IStatus::RESULT_OK;
}

Statement::Statement(Firebird::IStatement* statement) : statement_(statement) {
  has_cursor_ = statement->getFlags(&status_) & Firebird::IStatement::FLAG_HAS_CURSOR;
  input_ = Metadata(statement->getInputMetadata(&status_));
  output_ = Metadata(statement->getOutputMetadata(&status_));
}

void Statement::Execute(Transaction& transaction, const unsigned char* input,
                        unsigned char* output) {
  Execute(transaction, input_, input, output != nullptr ? &output_ : nullptr, output);
}

void Statement::Execute(Transaction& transaction, const Metadata& input_layout,
                        const unsigned char* input, const Metadata* output_layout,
                        unsigned char* output) {
  statement_->execute(&status_, transaction.Get(), input_layout.Get(),
                      const_cast<unsigned char*>(input),
                      output_layout != nullptr ? output_layout->Get() : nullptr, output);
}

unsigned long long Statement::AffectedRecords() {
  return statement_->getAffectedRecords(&status_);
}

Cursor Statement::OpenCursor(Transaction& transaction, const unsigned char* input) {
  return OpenCursor(transaction, input_, input, output_);
}

Cursor Statement::OpenCursor(Transaction& transaction, const Metadata& input_layout,
                             const unsigned char* input, const Metadata& output_layout) {
  return Cursor(statement_->openCursor(&status_, transaction.Get(), input_layout.Get(),
                                       const_cast<unsigned char*>(input), output_layout.Get(), 0));
}

}  // namespace db::fb
