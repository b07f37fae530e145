#include "conversion/row_origins.h"

#include "db/error.h"

namespace conversion {

void RowOrigins::Posting(const RowOrigin& origin) {
  const long long posted = target_.InsertsPosted();
  const long long sent = posted - target_.HeldRows();
  while (!origins_.empty() && origins_.front().first <= sent) origins_.pop_front();
  // An origin whose Post failed before the row was taken.
  while (!origins_.empty() && origins_.back().first > posted) origins_.pop_back();
  origins_.emplace_back(posted + 1, origin);
}

void RowOrigins::RethrowNamingTheRow(RunContext& context) const {
  try {
    throw;
  } catch (const db::RefusedRowError& refused) {
    Name(refused, context);
    throw;
  } catch (...) {
    try {
      target_.SendHeldRows();
    } catch (const db::RefusedRowError& refused) {
      Name(refused, context);
      throw;
    }
    throw;
  }
}

void RowOrigins::Name(const db::RefusedRowError& refused, RunContext& context) const {
  for (const auto& [insert_number, origin] : origins_) {
    if (insert_number == refused.InsertNumber()) {
      context.source_row = origin.source_row;
      context.reading_next_row = false;
      context.source_key = origin.source_key;
      context.target_column.clear();
    }
  }
}

}  // namespace conversion
