// Attaches to the database named by its argument, as the user it runs as, and prints "connected",
// or the kind of the server error and its message on two lines. For tests of failures that only
// another user or another lock folder meets.
#include <cstdio>

#include "db/database.h"
#include "db/error.h"
#include "support/error_of.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: attach_probe DATABASE\n");
    return 2;
  }
  db::Database database("Probe");
  database.SetDatabaseName(argv[1]);
  database.SetUserName("SYSDBA");
  try {
    database.Open();
    std::printf("connected\n");
  } catch (const db::ServerError& error) {
    std::printf("%s\n%s\n", testsupport::KindName(error.GetKind()), error.what());
  }
  return 0;
}
