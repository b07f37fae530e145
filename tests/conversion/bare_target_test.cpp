// A target as bare as a real Kesto database may be — CIDADE without its index on COD_CID_IBGE,
// ACADCLIE without a primary key — made by the demo generator's options, converts to exactly the
// rows the demo target gets.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "conversion_fixture.h"
#include "demo/demo_data.h"

namespace testsupport {
namespace {

class BareTargetTest : public ConversionTest {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "bare-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    module_.ADCNorva.Close();
    module_.ADCKesto.Close();
    std::filesystem::remove_all(folder_);
  }

  // Converts the demo source into `target` and returns what the run wrote.
  RowList Convert(const std::string& target) {
    settings_.source_database = folder_ + "/norva.fdb";
    settings_.target_database = target;
    settings_.user = demo::kDemoUser;
    module_.Apply(settings_);
    EXPECT_EQ(Run(), "");
    module_.ADCKesto.Close();
    Connection connection(target, 3);
    RowList rows;
    for (const char16_t* select :
         {u"select * from ACADPROD order by CODIGO", u"select * from ACADCLIE order by CODIGO",
          u"select * from ACADFORN order by CODIGO"}) {
      const RowList table = Rows(connection.database, connection.transaction, select);
      rows.insert(rows.end(), table.begin(), table.end());
    }
    return rows;
  }

  std::string folder_;
};

TEST_F(BareTargetTest, ConvertsToTheRowsOfTheDemoTarget) {
  const demo::NorvaSizes sizes{.products = 40, .customers = 150, .suppliers = 30, .cities = 400};
  demo::CreateNorva(folder_ + "/norva.fdb", sizes, 7);
  demo::CreateKesto(folder_ + "/demo.kst", sizes.cities, 7);
  demo::CreateKesto(folder_ + "/bare.kst", sizes.cities, 7,
                    {.city_code_index = false, .customer_primary_key = false});

  // What the options left out.
  const std::u16string shape =
      u"select (select count(*) from RDB$INDEX_SEGMENTS s join RDB$INDICES i on i.RDB$INDEX_NAME "
      u"= s.RDB$INDEX_NAME where i.RDB$RELATION_NAME = 'CIDADE' and s.RDB$FIELD_NAME = "
      u"'COD_CID_IBGE'), (select count(*) from RDB$RELATION_CONSTRAINTS where RDB$RELATION_NAME = "
      u"'ACADCLIE' and RDB$CONSTRAINT_TYPE = 'PRIMARY KEY') from RDB$DATABASE";
  for (const auto& [file, expected] : {std::pair{"/demo.kst", RowList{{u"1", u"1"}}},
                                       std::pair{"/bare.kst", RowList{{u"0", u"0"}}}}) {
    Connection connection(folder_ + file, 3);
    EXPECT_EQ(Rows(connection.database, connection.transaction, shape), expected) << file;
  }

  const RowList demo_rows = Convert(folder_ + "/demo.kst");
  EXPECT_GT(demo_rows.size(), 200u);
  EXPECT_EQ(Convert(folder_ + "/bare.kst"), demo_rows);
}

}  // namespace
}  // namespace testsupport
