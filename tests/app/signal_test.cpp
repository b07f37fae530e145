// A stop signal sent to the window program while a run works: the run stops at its next row
// boundary, the program leaves its event loops with the exit status 128 + the signal's number, and
// the target's pending work is committed as the window goes. The signal to send is named on the
// command line (TERM, INT or HUP): the program takes only its first signal in order, so
// each runs in a process of its own.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QEventLoop>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>

#include "app/start_up.h"
#include "conversion/conversion_fixture.h"
#include "crash/application.h"
#include "crash/last_chance.h"
#include "demo/schemas.h"
#include "operator.h"
#include "support/environment.h"
#include "support/held_rows.h"

namespace {

process::StopSignals* stop_signals = nullptr;
int signal_number = SIGTERM;

TEST(StopSignalTest, ARunStopsAtItsNextRowAndThePendingWorkIsCommitted) {
  testsupport::ScratchDatabase source(1, testsupport::Utf16(demo::NorvaSchema()));
  source.Execute(testsupport::ProductRows(300));
  testsupport::ScratchDatabase target(3, testsupport::Utf16(demo::KestoSchema()));
  conversion::ConnectionSettings settings;
  settings.source_database = source.Path();
  settings.target_database = target.Path();
  settings.user = "SYSDBA";
  int exit_code = 0;
  {
    TForm1 form([&] { return settings; });
    const auto watching = QuitOnStopSignals(*stop_signals, form);
    form.show();
    testsupport::HeldRows held(target, u"insert into ACADPROD (CODIGO) values (250)");
    window_test::Operator operator_(QStringLiteral("OK"));  // a "pronto" would be a failure
    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    window_test::WaitUntil([&] { return form.DsKesto->rowCount() == 249; });

    ASSERT_EQ(kill(getpid(), signal_number), 0);
    window_test::WaitUntil([&] { return form.Closing(); });
    held.Release();  // product 250 is written; the run stops before product 251
    QEventLoop loop;
    exit_code = loop.exec();
    EXPECT_FALSE(form.Running());
    EXPECT_TRUE(operator_.Seen().empty());
  }
  EXPECT_EQ(exit_code, 128 + signal_number);
  // Rows 1-200 committed by the run, 201-250 as the window went.
  EXPECT_EQ(target.Rows(u"select count(*), min(CODIGO), max(CODIGO) from ACADPROD"),
            (testsupport::RowList{{u"250", u"1", u"250"}}));
}

}  // namespace

int main(int argc, char** argv) {
  testsupport::UseTestEnvironment();
  // Before any thread starts, as the window program does.
  process::StopSignals signals_taken = WindowStopSignals();
  stop_signals = &signals_taken;
  testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  for (const int candidate : {SIGTERM, SIGINT, SIGHUP}) {
    if (argc > 1 && std::strcmp(argv[1], sigabbrev_np(candidate)) == 0) signal_number = candidate;
  }
  QTemporaryDir folder;
  crash::Install({folder.filePath(QStringLiteral("bugreport.txt")).toStdString(), {}});
  // The findings reports of the window's runs go there too, not into the user's data folder.
  qputenv("XDG_DATA_HOME", folder.path().toUtf8());
  crash::Application application(argc, argv);
  SetApplicationTitle();
  return RUN_ALL_TESTS();
}
