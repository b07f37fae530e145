#include "db/blob_reader.h"

#include <cstring>

#include "db/database.h"
#include "db/transaction.h"

namespace db {

std::string BlobReader::ReadBlob(const unsigned char* blob_id) const {
  ISC_QUAD id;
  std::memcpy(&id, blob_id, sizeof id);
  FbPtr<Firebird::IBlob> blob(
      database_->Attachment()->openBlob(&status_, transaction_->Handle(), &id, 0, nullptr));
  std::string bytes;
  char segment[16384];
  for (;;) {
    unsigned length = 0;
    const int result = blob->getSegment(&status_, sizeof segment, segment, &length);
    if (result != Firebird::IStatus::RESULT_OK && result != Firebird::IStatus::RESULT_SEGMENT) {
      break;
    }
    bytes.append(segment, length);
  }
  CloseQuietly(blob);
  return bytes;
}

}  // namespace db
