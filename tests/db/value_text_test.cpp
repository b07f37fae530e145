#include "db/value_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <limits>
#include <string>

namespace db {
namespace {

TEST(ValueTextTest, FormatFloatGivesShortestGeneralText) {
  struct Case {
    double value;
    int digits;
    const char* expected;
  };
  const Case cases[] = {
      {0.0, 15, "0"},
      {3550308.0, 15, "3550308"},
      {0.1, 15, "0.1"},
      {12.5, 15, "12.5"},
      {-2.5, 15, "-2.5"},
      {1.0 / 3, 15, "0.333333333333333"},
      {2.0 / 3, 15, "0.666666666666667"},
      {123456789012345.0, 15, "123456789012345"},  // 15 digits before the point: still fixed
      {1e15, 15, "1E15"},
      {1e20, 15, "1E20"},
      {-2.5e16, 15, "-2.5E16"},
      {0.00001, 15, "0.00001"},  // the smallest fixed value
      {0.000001, 15, "1E-6"},
      {1.5e-7, 15, "1.5E-7"},
      {999999999999999.9, 15, "1E15"},  // rounding to 15 digits carries into the exponent
      {0.1f, 7, "0.1"},                 // a FLOAT column's value, shown with its own precision
      {std::numeric_limits<double>::quiet_NaN(), 15, "NAN"},
      {std::numeric_limits<double>::infinity(), 15, "INF"},
      {-std::numeric_limits<double>::infinity(), 15, "-INF"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatFloat(c.value, c.digits), c.expected) << c.expected;
  }
  // The window's toolkit sets the locale from the environment: a comma as decimal mark there
  // must not reach the texts written to the target.
  if (std::setlocale(LC_NUMERIC, "pt_BR.UTF-8") != nullptr) {
    EXPECT_EQ(FormatFloat(12.5, 15), "12.5");
    EXPECT_EQ(FormatFloat(-2.5e16, 15), "-2.5E16");
    std::setlocale(LC_NUMERIC, "C");
  }
}

TEST(ValueTextTest, FormatScaledIsExactWithoutTrailingZeros) {
  struct Case {
    std::int64_t value;
    int scale;
    const char* expected;
  };
  const Case cases[] = {
      {1250, -2, "12.5"},
      {300, -2, "3"},
      {-5, -2, "-0.05"},
      {0, -4, "0"},
      {7, 0, "7"},
      {1234567891234, -4, "123456789.1234"},
      {std::numeric_limits<std::int64_t>::min(), -4, "-922337203685477.5808"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatScaled(c.value, c.scale), c.expected) << c.expected;
}

TEST(ValueTextTest, ParseFloatAcceptsDecimalTextOnly) {
  struct Case {
    std::u16string text;
    bool valid;
    double value;
  };
  const Case cases[] = {
      {u"12.5", true, 12.5}, {u"  12.5  ", true, 12.5}, {u"-1e3", true, -1000},
      {u"+.5", true, 0.5},   {u"1.", true, 1},          {u"2E-2", true, 0.02},
      {u"", false, 0},       {u"   ", false, 0},        {u"abc", false, 0},
      {u"1,5", false, 0},    {u"1e", false, 0},         {u"--1", false, 0},
      {u"+-1", false, 0},    {u"inf", false, 0},        {u"nan", false, 0},
      {u"0x10", false, 0},   {u"1 2", false, 0},        {u".", false, 0},
      {u"1e999", false, 0},  {u"１", false, 0},  // full-width digit
  };
  for (const Case& c : cases) {
    double value = 0;
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    EXPECT_EQ(ParseFloat(c.text, value), c.valid);
    if (c.valid) {
      EXPECT_EQ(value, c.value);
    }
  }
}

TEST(ValueTextTest, ParseInt64TakesTheWholeRange) {
  struct Case {
    std::u16string text;
    bool valid;
    std::int64_t value;
  };
  const Case cases[] = {
      {u"9000000000", true, 9000000000},
      {u" -9223372036854775808", true, std::numeric_limits<std::int64_t>::min()},
      {u"+12", true, 12},
      {u"9223372036854775808", false, 0},
      {u"+-1", false, 0},
      {u"12 ", false, 0},
      {u"1.0", false, 0},
      {u"", false, 0},
  };
  for (const Case& c : cases) {
    std::int64_t value = 0;
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    EXPECT_EQ(ParseInt64(c.text, value), c.valid);
    if (c.valid) {
      EXPECT_EQ(value, c.value);
    }
  }
}

// Serial 0 is 30 December 1899; the fraction is the time of day, counted forwards also before it.
TEST(ValueTextTest, SerialDateTimesRoundTrip) {
  struct Case {
    double serial;
    const char* date;
    const char* time;
  };
  const Case cases[] = {
      {0, "30/12/1899", "00:00:00"},          {1.5, "31/12/1899", "12:00:00"},
      {-1.25, "29/12/1899", "06:00:00"},      {43831, "01/01/2020", "00:00:00"},
      {44190.4375, "25/12/2020", "10:30:00"},
  };
  for (const Case& c : cases) {
    int day = 0;
    unsigned time = 0;
    ASSERT_TRUE(FromSerial(c.serial, day, time)) << c.serial;
    EXPECT_EQ(FormatDate(day), c.date);
    EXPECT_EQ(FormatTime(time), c.time);
    EXPECT_EQ(ToSerial(day, time), c.serial);
  }
  int day = 0;
  unsigned time = 0;
  EXPECT_FALSE(FromSerial(3e6, day, time));  // after the year 9999
  EXPECT_FALSE(FromSerial(std::numeric_limits<double>::quiet_NaN(), day, time));
}

TEST(ValueTextTest, ParseDateTimeTakesBrazilianAndIsoForms) {
  struct Case {
    std::u16string text;
    const char* expected;  // "dd/mm/yyyy hh:nn:ss", or nullptr when refused
  };
  const Case cases[] = {
      {u"25/12/2020", "25/12/2020 00:00:00"},
      {u"1/2/2021 7:05", "01/02/2021 07:05:00"},
      {u" 29/02/2024 23:59:59 ", "29/02/2024 23:59:59"},
      {u"2020-12-25", "25/12/2020 00:00:00"},
      {u"2020-12-25 10:30:15", "25/12/2020 10:30:15"},
      {u"10:30", "30/12/1899 10:30:00"},  // a time alone lies on day zero
      {u"29/02/2023", nullptr},
      {u"32/01/2020", nullptr},
      {u"2020-13-01", nullptr},
      {u"25/12/20", nullptr},
      {u"10:61", nullptr},
      {u"25/12/2020 24:00", nullptr},
      {u"25/12/2020x", nullptr},
      {u"abc", nullptr},
      {u"", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    int day = 0;
    unsigned time = 0;
    const bool parsed = ParseDateTime(c.text, day, time);
    ASSERT_EQ(parsed, c.expected != nullptr);
    if (parsed) {
      EXPECT_EQ(FormatDate(day) + " " + FormatTime(time), c.expected);
    }
  }
}

}  // namespace
}  // namespace db
