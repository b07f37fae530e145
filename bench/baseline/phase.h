// The phase procedure of the baseline: clear the target table, copy every row of the phase's
// source select through one prepared INSERT that names every writable column, a commit-retaining
// every kBatchSize rows, then fill the NULL columns in one set-based UPDATE, then the phase's
// after-step. The phases are the converter's own (conversion/phase.h): the same selects, mapping
// tables, numbering and after-steps.
#pragma once

#include <cstdint>
#include <string>

#include "conversion/phase.h"
#include "db/code_page.h"
#include "db/fb/attachment.h"

namespace baseline {

// A database the baseline works in: attached, with the one transaction it works in (server's
// default options) and the dialect its statements are prepared in, the database's own.
struct Database {
  static Database Open(const std::string& path, const db::fb::Login& login);

  db::fb::Attachment attachment;
  db::fb::Transaction transaction;  // ends before the attachment
  int dialect = 3;
};

struct Databases {
  Database source;
  Database target;
  db::CodePage code_page;  // of both databases' texts
};

struct PhaseResult {
  long long rows = 0;
  std::int32_t last_number = 0;  // the numbering counter after the last row
};

// A phase whose mapping looks cities up reads the target's CIDADE first, once. The phase's
// after-step (the product sequence update) follows, then a commit-retaining.
PhaseResult RunPhase(Databases& databases, const conversion::Phase& phase);

}  // namespace baseline
