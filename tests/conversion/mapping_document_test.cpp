// The committed mapping document says what the mapping tables do: it is regenerated from them.
#include "conversion/mapping_document.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

TEST(MappingDocumentTest, CommittedDocumentIsWhatTheTablesGenerate) {
  std::ifstream file(NORVA2KESTO_MAPPING_DOCUMENT, std::ios::binary);
  ASSERT_TRUE(file) << "cannot read " << NORVA2KESTO_MAPPING_DOCUMENT;
  std::ostringstream committed;
  committed << file.rdbuf();
  EXPECT_EQ(committed.str(), conversion::MappingDocument())
      << "docs/mapping.md is out of date: cmake --build build --target mapping-doc";
}

}  // namespace
