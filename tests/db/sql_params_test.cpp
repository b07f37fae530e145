/*
 * Feeds SQL texts to ParseParams and compares the three parts of its result: the text with ? in
 * place of named parameters, the distinct names in order of first appearance, and the occurrences
 * that link the two.
 */
#include "db/sql_params.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace db {
namespace {

TEST(SqlParamsTest, NamedParametersBecomeQuestionMarks) {
  struct Case {
    std::u16string sql;
    std::u16string text;
    std::vector<std::string> names;
    // One entry per ? put in, holding the index of its name: with A at 0, B$1 at 1 and c at 2, the
    // parameters :A, :B$1, :A, :c give 0, 1, 0, 2.
    std::vector<int> occurrences;
  };
  const Case cases[] = {
      {u"Select 1", u"Select 1", {}, {}},
      {u"Select CODIGO From CIDADE Where COD_CID_IBGE =:COD_CID_IBG",
       u"Select CODIGO From CIDADE Where COD_CID_IBGE =?",
       {"COD_CID_IBG"},
       {0}},
      {u"UPDATE T SET A=:A, B=:B$1 WHERE A=:A OR C=:c",
       u"UPDATE T SET A=?, B=? WHERE A=? OR C=?",
       {"A", "B$1", "c"},
       {0, 1, 0, 2}},
      // Colons inside literals, quoted names and comments are text.
      {u"SELECT ':X', 'it''s :Y', \":Z\" FROM T WHERE A = :P",
       u"SELECT ':X', 'it''s :Y', \":Z\" FROM T WHERE A = ?",
       {"P"},
       {0}},
      {u"SELECT A -- :X\nFROM T /* :Y\n */ WHERE B = :Q",
       u"SELECT A -- :X\nFROM T /* :Y\n */ WHERE B = ?",
       {"Q"},
       {0}},
      {u"SELECT a : b, c: FROM T", u"SELECT a : b, c: FROM T", {}, {}},  // no name after the colon
      {u"SELECT 'open", u"SELECT 'open", {}, {}},  // an unterminated literal runs to the end
  };
  for (const Case& c : cases) {
    // Copying unit by unit into a narrow string is enough for the trace, as the texts here are
    // ASCII.
    SCOPED_TRACE(std::string(c.sql.begin(), c.sql.end()));
    const ParsedSql parsed = ParseParams(c.sql);
    EXPECT_EQ(parsed.text, c.text);
    EXPECT_EQ(parsed.names, c.names);
    EXPECT_EQ(parsed.occurrences, c.occurrences);
  }
}

}  // namespace
}  // namespace db
