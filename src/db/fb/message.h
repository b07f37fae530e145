// Message layouts: how the parameters of a statement, or a row it returns, lie in a buffer.
#pragma once

#include <firebird/Interface.h>

#include <vector>

#include "db/fb/owner.h"
#include "db/field.h"

namespace db::fb {

// A layout, read when a statement is prepared rather than per row.
class Metadata {
 public:
  Metadata() = default;
  explicit Metadata(Firebird::IMessageMetadata* metadata) : metadata_(metadata) {}

  // The number of items and the bytes a buffer of this layout needs.
  unsigned Count() const;
  unsigned Length() const;
  // One definition per item: the name the server reports (its alias), type, length and offsets.
  std::vector<FieldDef> Describe() const;
  // A layout of the first `count` items. The API lays items out one after the other, so they
  // sit at the same offsets as here: a buffer of this layout can be sent as a message of the
  // prefix (checked; DatasetError when the client lays it out otherwise).
  Metadata Prefix(unsigned count) const;
  // A layout of `times` copies of this one's items, one after the other, each nullable: the
  // parameters of a statement that takes several rows at once. Items keep their types, lengths,
  // scales and character sets; the client lays them out (Describe says where).
  Metadata Repeated(unsigned times) const;

  Firebird::IMessageMetadata* Get() const { return metadata_.Get(); }

 private:
  Owner<Firebird::IMessageMetadata> metadata_;
};

// Appends "_1", "_2"... to a name already taken by an earlier item.
void MakeNamesUnique(std::vector<FieldDef>& defs);

// Every item of the buffer NULL. A fresh buffer is all zeros, which the API reads as not NULL.
void SetAllNull(const std::vector<FieldDef>& defs, unsigned char* buffer);

}  // namespace db::fb
