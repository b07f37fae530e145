// The benchmark's baseline must do the converter's work, or the benchmark compares unlike things:
// the converter and baseline-convert run on the same demo source, each into its own copy of the
// same target, and every table a run writes must come out the same, row by row, column by column.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "demo/demo_data.h"
#include "funcoes/funcoes.h"
#include "support/process.h"
#include "support/scratch_database.h"
#include "support/temp_folder.h"

namespace testsupport {
namespace {

struct TargetCase {
  const char* name;
  demo::KestoShape shape;
};

// Names the case in CTest's list instead of its bytes.
void PrintTo(const TargetCase& target, std::ostream* out) {
  *out << target.name;
}

const TargetCase kTargets[] = {
    {"DemoTarget", {}},
    // No index on CIDADE.COD_CID_IBGE and a keyless ACADCLIE, as a real target may be.
    {"BareTarget", {.city_code_index = false, .customer_primary_key = false}},
};

// The tables a run writes, each with the column its rows are ordered by.
struct WrittenTable {
  const char* name;
  const char* key;
};
const WrittenTable kWrittenTables[] = {{"ACADPROD", "CODIGO"},
                                       {"ACADCLIE", "CODIGO"},
                                       {"ACADFORN", "CODIGO"},
                                       {"ACADMEST", "MST_CADS"}};

constexpr int kCities = 200;
constexpr std::uint64_t kSeed = 7;
// Enough differences to see a pattern; one wrong rule would otherwise repeat on every row.
constexpr int kDifferencesShown = 20;

std::string Utf8(const std::u16string& text) {
  return TStr::ToUtf8(text);
}

RowList Rows(const std::string& path, const std::string& select) {
  Connection connection(path, 3, {demo::kDemoUser, "", demo::kDemoUser, demo::kDemoPassword});
  return testsupport::Rows(connection.database, connection.transaction, TStr::FromUtf8(select));
}

class BaselineComparisonTest : public ::testing::TestWithParam<TargetCase> {
 protected:
  static void SetUpTestSuite() {
    folder_ = new TempFolder();
    demo::CreateNorva(Source(), demo::NorvaSizes{.cities = kCities}, kSeed);
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }
  static std::string Source() { return (*folder_ / "norva.fdb").string(); }

  static TempFolder* folder_;
};

TempFolder* BaselineComparisonTest::folder_ = nullptr;

TEST_P(BaselineComparisonTest, WritesWhatTheConverterWrites) {
  const std::string name = GetParam().name;
  const std::string converted = (*folder_ / (name + "-converter.kst")).string();
  const std::string baseline = (*folder_ / (name + "-baseline.kst")).string();
  demo::CreateKesto(converted, kCities, kSeed, GetParam().shape);
  std::filesystem::copy_file(converted, baseline);
  const std::filesystem::path config = *folder_ / "norva2kesto.ini";
  std::ofstream(config) << "[Connection]\nUser=" << demo::kDemoUser
                        << "\nPassword=" << demo::kDemoPassword << "\n";

  const ProcessResult converter = RunProcess(
      NORVA2KESTO_CLI, {"--source", Source(), "--target", converted, "--config", config.string()});
  ASSERT_EQ(converter.exit_status, 0) << converter.err;
  const ProcessResult direct =
      RunProcess(BASELINE_CONVERT, {"--source", Source(), "--target", baseline, "--phases", "all"});
  ASSERT_EQ(direct.exit_status, 0) << direct.err;

  int differences = 0;
  for (const WrittenTable& table : kWrittenTables) {
    const RowList columns = Rows(converted, std::string("select RDB$FIELD_NAME from "
                                                        "RDB$RELATION_FIELDS where "
                                                        "RDB$RELATION_NAME = '") +
                                                table.name + "' order by RDB$FIELD_POSITION");
    const std::string select =
        std::string("select * from ") + table.name + " order by " + table.key;
    const RowList expected = Rows(converted, select);
    const RowList actual = Rows(baseline, select);
    ASSERT_GT(expected.size(), 1u) << table.name << ": the demo data converts no rows";
    ASSERT_EQ(actual.size(), expected.size()) << table.name << ": rows written";
    for (std::size_t row = 0; row < expected.size(); ++row) {
      for (std::size_t column = 0; column < columns.size(); ++column) {
        if (actual[row][column] == expected[row][column]) continue;
        if (++differences > kDifferencesShown) continue;
        ADD_FAILURE() << table.name << " " << table.key << "=" << Utf8(expected[row][0])
                      << ", column " << Utf8(TStr::Trim(columns[column][0]))
                      << ": the converter wrote '" << Utf8(expected[row][column])
                      << "', the baseline '" << Utf8(actual[row][column]) << "'";
      }
    }
  }
  EXPECT_EQ(differences, 0) << "values that differ";
}

INSTANTIATE_TEST_SUITE_P(Targets, BaselineComparisonTest, ::testing::ValuesIn(kTargets),
                         [](const auto& target) { return std::string(target.param.name); });

}  // namespace
}  // namespace testsupport
