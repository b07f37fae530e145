// The window without a run: its parts, names, geometry, caption, font and colours, resizing, the
// application's title and icon, and the two message boxes the run asks for.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QSet>
#include <atomic>
#include <stdexcept>
#include <thread>

#include "app/Unit1.h"
#include "app/message_box.h"
#include "app/titles.h"
#include "app/window_interaction.h"
#include "operator.h"

namespace {

using window_test::Operator;
using window_test::SeenBox;
using window_test::WaitUntil;

conversion::ConnectionSettings Settings(const std::string& source, const std::string& target) {
  conversion::ConnectionSettings settings;
  settings.source_database = source;
  settings.target_database = target;
  settings.user = "SYSDBA";
  return settings;
}

// Databases that do not exist: nothing may connect before the button is pressed.
const conversion::ConnectionSettings kAbsent =
    Settings("/nonexistent/zelmoria.fdb", "/nonexistent/KESTO.KST");

// The widgets Tab reaches, in order, from the window on.
std::vector<QWidget*> TabOrder(QWidget& window) {
  std::vector<QWidget*> order;
  for (QWidget* widget = window.nextInFocusChain(); widget != &window;
       widget = widget->nextInFocusChain()) {
    if (widget->focusPolicy() & Qt::TabFocus) order.push_back(widget);
  }
  return order;
}

TEST(WindowTest, PartsNamesGeometryAndCaption) {
  TForm1 form([] { return kAbsent; });
  form.show();

  EXPECT_EQ(form.objectName(), "Form1");
  EXPECT_STREQ(form.metaObject()->className(), "TForm1");
  EXPECT_EQ(form.windowTitle(), "/nonexistent/KESTO.KST  +   /nonexistent/zelmoria.fdb    ");
  EXPECT_EQ(form.size(), QSize(912, 441));  // the client area

  struct Part {
    QWidget* widget;
    const char* name;
    QRect geometry;
  };
  const Part parts[] = {
      {form.DBGrid1, "DBGrid1", {0, 0, 912, 185}},
      {form.DBGrid2, "DBGrid2", {0, 256, 912, 185}},
      {form.BitBtn1, "BitBtn1", {328, 216, 75, 25}},
      {form.LblStatus, "LblStatus", {411, 209, 493, 39}},
  };
  for (const Part& part : parts) {
    SCOPED_TRACE(part.name);
    EXPECT_EQ(part.widget->objectName(), part.name);
    EXPECT_EQ(part.widget->parent(), &form);
    EXPECT_EQ(part.widget->geometry(), part.geometry);
    EXPECT_EQ(part.widget->font(), form.font());
  }
  EXPECT_EQ(form.DsNorva->objectName(), "DsNorva");
  EXPECT_EQ(form.DsKesto->objectName(), "DsKesto");
  EXPECT_EQ(form.DBGrid1->model(), form.DsNorva);
  EXPECT_EQ(form.DBGrid2->model(), form.DsKesto);

  EXPECT_EQ(form.BitBtn1->text(), "BitBtn1");
  EXPECT_FALSE(form.BitBtn1->isDefault());
  EXPECT_FALSE(form.BitBtn1->autoDefault());
  EXPECT_TRUE(form.BitBtn1->isEnabled());

  EXPECT_EQ(form.font().family(), "MS Sans Serif");
  EXPECT_EQ(form.font().pointSize(), 8);
  EXPECT_EQ(form.palette().color(QPalette::Window), QColor(0xF0, 0xF0, 0xF0));
  EXPECT_EQ(form.palette().color(QPalette::WindowText), QColor(Qt::black));

  // The first focus, and the tab order.
  EXPECT_EQ(form.focusWidget(), form.DBGrid1);
  // Then the status line, whose links Tab reaches too.
  EXPECT_EQ(TabOrder(form),
            (std::vector<QWidget*>{form.DBGrid1, form.DBGrid2, form.BitBtn1, form.LblStatus}));
}

TEST(WindowTest, GridsOfferTheGridOptions) {
  TForm1 form([] { return kAbsent; });
  for (DbGrid* grid : {form.DBGrid1, form.DBGrid2}) {
    SCOPED_TRACE(grid->objectName().toStdString());
    static_cast<GridModel*>(grid->model())->Take({QStringList{"A", "B"}, true, {{"1", "2"}}});
    EXPECT_FALSE(grid->horizontalHeader()->isHidden());  // titles
    EXPECT_FALSE(grid->verticalHeader()->isHidden());    // the indicator column
    EXPECT_EQ(grid->horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
    EXPECT_TRUE(grid->showGrid());
    EXPECT_TRUE(grid->tabKeyNavigation());
    EXPECT_TRUE(grid->editTriggers() & QAbstractItemView::DoubleClicked);
    EXPECT_TRUE(grid->editTriggers() & QAbstractItemView::AnyKeyPressed);
  }
}

TEST(WindowTest, OpensWithoutDatabasesAndConnectsNothing) {
  struct Case {
    const char* name;
    TForm1::SettingsSource settings;
    QString caption;
  };
  const Case cases[] = {
      {"absent databases", [] { return kAbsent; },
       "/nonexistent/KESTO.KST  +   /nonexistent/zelmoria.fdb    "},
      {"unreadable settings",
       []() -> conversion::ConnectionSettings {
         throw std::runtime_error("Cannot read the settings file");
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TForm1 form(c.settings);
    form.show();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.windowTitle(), c.caption);
    EXPECT_FALSE(form.Module().ADCNorva.Connected());
    EXPECT_FALSE(form.Module().ADCKesto.Connected());
    EXPECT_FALSE(form.Running());
    for (const GridModel* model : {form.DsNorva, form.DsKesto}) {
      EXPECT_EQ(model->rowCount(), 0);
      EXPECT_EQ(model->columnCount(), 0);
    }
  }
}

// The grids keep their height and follow the width; the button keeps its place, the status line
// takes the width beside it. The window gets no smaller than the size at which nothing overlaps.
TEST(WindowTest, ResizingMovesOnlyTheLowerGridAndStopsBeforeThePartsOverlap) {
  TForm1 form([] { return kAbsent; });
  form.show();
  const QSize minimum(561, 433);
  EXPECT_EQ(form.minimumSize(), minimum);
  for (const QSize asked : {QSize(1200, 700), QSize(600, 430), QSize(300, 200), QSize(912, 441)}) {
    SCOPED_TRACE(asked.width());
    form.resize(asked);
    const QSize size = asked.expandedTo(minimum);
    EXPECT_EQ(form.size(), size);
    EXPECT_EQ(form.DBGrid1->geometry(), QRect(0, 0, size.width(), 185));
    EXPECT_EQ(form.DBGrid2->geometry(), QRect(0, size.height() - 185, size.width(), 185));
    EXPECT_EQ(form.BitBtn1->geometry(), QRect(328, 216, 75, 25));
    EXPECT_EQ(form.LblStatus->geometry(), QRect(411, 209, size.width() - 419, 39));
    const QWidget* parts[] = {form.DBGrid1, form.DBGrid2, form.BitBtn1, form.LblStatus};
    for (const QWidget* one : parts) {
      for (const QWidget* other : parts) {
        if (one != other) {
          EXPECT_FALSE(one->geometry().intersects(other->geometry()));
        }
      }
    }
  }
}

// A status line too long for the width is cut, line by line, and shown whole as its tooltip.
TEST(WindowTest, TheStatusLineKeepsToItsWidth) {
  TForm1 form([] { return kAbsent; });
  form.show();
  const QString text = QStringLiteral(
      "pronto in 10.4 s\nproducts 101,972 rows (4.8 s) · customers 55,971 (5.0 s) · suppliers "
      "5,000 (0.6 s)");
  form.LblStatus->SetText(text);
  EXPECT_EQ(form.LblStatus->ShownText(), text);  // whole at the designed size
  EXPECT_TRUE(form.LblStatus->toolTip().isEmpty());
  form.resize(form.minimumSize());
  EXPECT_EQ(form.LblStatus->Text(), text);
  const QStringList lines = form.LblStatus->ShownText().split('\n');
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines[0], "pronto in 10.4 s");
  EXPECT_TRUE(lines[1].endsWith(QChar(0x2026)));
  EXPECT_LE(form.LblStatus->fontMetrics().horizontalAdvance(lines[1]),
            form.LblStatus->contentsRect().width());
  EXPECT_EQ(form.LblStatus->toolTip(), text);

  // More lines than its height holds: those that fit, the last ending in "…", and all of them in
  // the tooltip.
  form.resize(912, 441);
  const QString summary = text + QStringLiteral(
                                     "\nfindings: 12 text cut\nbackup: /b/kesto.fbk (1,024 bytes "
                                     "in 0.1 s)\ntext cut in products NOME: 12 rows, at most 3 "
                                     "characters lost");
  form.LblStatus->SetText(summary);
  const QStringList shown = form.LblStatus->ShownText().split('\n');
  ASSERT_LT(shown.size(), 5);
  EXPECT_LE(static_cast<int>(shown.size()) * form.LblStatus->fontMetrics().lineSpacing(),
            form.LblStatus->contentsRect().height());
  EXPECT_EQ(shown[0], "pronto in 10.4 s");
  EXPECT_TRUE(shown.last().endsWith(QChar(0x2026)));
  EXPECT_EQ(form.LblStatus->toolTip(), summary);
}

// A screen reader names every part, and hears the whole status line, also where it is cut.
TEST(WindowTest, PartsCarryAccessibleNamesAndDescriptions) {
  TForm1 form([] { return kAbsent; });
  form.show();
  const std::pair<QWidget*, QString> parts[] = {
      {form.DBGrid1, "Source rows"},
      {form.DBGrid2, "Target rows"},
      {form.BitBtn1, "Convert"},
  };
  for (const auto& [part, name] : parts) {
    SCOPED_TRACE(name.toStdString());
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(part);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), name);
    EXPECT_FALSE(accessible->text(QAccessible::Description).isEmpty());
  }
  QAccessibleInterface* status = QAccessible::queryAccessibleInterface(form.LblStatus);
  ASSERT_NE(status, nullptr);
  EXPECT_FALSE(status->text(QAccessible::Description).isEmpty());
  EXPECT_EQ(status->text(QAccessible::Name),
            "source: /nonexistent/zelmoria.fdb · target: /nonexistent/KESTO.KST · change");
  form.resize(form.minimumSize());
  const QString text = QStringLiteral(
      "the run failed: The target database '/nonexistent/KESTO.KST' is read-only: attempt to "
      "write. Make it writable (gfix -mode read_write) and run the conversion again.");
  form.LblStatus->SetText(text);
  EXPECT_NE(form.LblStatus->ShownText(), text);
  EXPECT_EQ(status->text(QAccessible::Name), text);
}

// The caption of the button drawn enabled is black; disabled, it is grey.
TEST(WindowTest, ADisabledButtonLooksDisabled) {
  TForm1 form([] { return kAbsent; });
  form.show();
  const auto darkest = [&] {
    const QImage image = form.BitBtn1->grab().toImage();
    int least = 255;
    for (int y = image.height() / 4; y < image.height() * 3 / 4; ++y) {
      for (int x = image.width() / 8; x < image.width() * 7 / 8; ++x) {
        least = std::min(least, qGray(image.pixel(x, y)));
      }
    }
    return least;
  };
  const int enabled = darkest();
  form.BitBtn1->setEnabled(false);
  const int disabled = darkest();
  EXPECT_LT(enabled, 60);
  EXPECT_GT(disabled, 120);
}

TEST(WindowTest, ApplicationTitleFollowsTheExecutableName) {
  const std::pair<QString, QString> cases[] = {
      {"/usr/bin/norva2kesto", "norva2kesto"},
      {"C:/DADOS_CLIE/NORVA2KESTO.EXE", "Norva2kesto"},
      {"Norva2Kesto.v2.exe", "Norva2kesto"},
      {"build/x", "x"},
  };
  for (const auto& [executable, title] : cases) {
    EXPECT_EQ(ApplicationTitle(executable), title) << executable.toStdString();
  }
}

TEST(WindowTest, IconIs32By32In16Colours) {
  const QImage icon(QStringLiteral(NORVA2KESTO_ICON));
  ASSERT_FALSE(icon.isNull());
  EXPECT_EQ(icon.size(), QSize(32, 32));
  QSet<QRgb> colours;
  for (int y = 0; y < icon.height(); ++y) {
    for (int x = 0; x < icon.width(); ++x) {
      if (qAlpha(icon.pixel(x, y)) != 0) colours.insert(icon.pixel(x, y));
    }
  }
  EXPECT_LE(colours.size(), 16);
  EXPECT_GE(colours.size(), 4);  // a drawing, not a blank
}

// Whichever thread asks, the box is modal on the window thread, and the asking thread returns only
// when the operator has closed it.
TEST(WindowTest, RunBoxesAreModalOnTheWindowThread) {
  struct Case {
    bool error;
    bool from_run_thread;
    std::u16string text;
    SeenBox seen;
  };
  const Case cases[] = {
      {true,
       true,
       u"Erro ao Abrir DataSet\r\nTblKesto: Table 'X' does not exist",
       {"Error",
        "Erro ao Abrir DataSet\nTblKesto: Table 'X' does not exist",
        QMessageBox::Critical,
        {"OK"}}},
      {false, true, u"pronto", {"Information", "pronto", QMessageBox::Information, {"OK"}}},
      {false, false, u"pronto", {"Information", "pronto", QMessageBox::Information, {"OK"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seen.text.toStdString());
    QWidget owner;
    owner.show();
    WindowInteraction interaction(&owner);
    std::atomic<bool> returned{false};
    bool returned_while_open = true;
    Operator operator_([&](QWidget* box, const SeenBox&) {
      returned_while_open = returned;
      EXPECT_TRUE(box->isModal());
      EXPECT_EQ(box->parentWidget(), &owner);
      return QStringLiteral("OK");
    });
    const auto show = [&] {
      if (c.error) {
        interaction.ShowError(c.text);
      } else {
        interaction.ShowInformation(c.text);
      }
      returned = true;
    };
    if (c.from_run_thread) {
      std::thread run(show);
      WaitUntil([&] { return returned.load(); });
      run.join();
    } else {
      show();
    }
    EXPECT_FALSE(returned_while_open);
    EXPECT_EQ(operator_.Seen(), std::vector<SeenBox>{c.seen});
  }
}

// Every box the window shows is wide enough for its title beside the frame's icon and buttons.
TEST(WindowTest, BoxesAreWideEnoughForTheirTitles) {
  QWidget owner;
  owner.show();
  std::vector<int> widths;
  Operator operator_([&](QWidget* box, const SeenBox& seen) {
    widths.push_back(box->width());
    return seen.buttons.first();
  });
  ShowMessageBox(&owner, BoxType::kInformation, QStringLiteral("pronto"));
  ShowMessageBox(&owner, BoxType::kError, QStringLiteral("x"));
  ShowPlainBox(&owner, QStringLiteral("'abc' is not a valid integer value"));
  ASSERT_EQ(operator_.Seen().size(), 3u);
  QFont title_font = QApplication::font("QMdiSubWindowTitleBar");
  title_font.setBold(true);
  for (std::size_t box = 0; box < widths.size(); ++box) {
    const QString& title = operator_.Seen()[box].title;
    SCOPED_TRACE(title.toStdString());
    EXPECT_GE(widths[box], QFontMetrics(title_font).horizontalAdvance(title) + 140);
  }
}

// At shut-down a run being stopped must not wait for a box nobody will answer.
TEST(WindowTest, AbandonedInteractionShowsNoMoreBoxes) {
  QWidget owner;
  WindowInteraction interaction(&owner);
  interaction.Abandon();
  std::thread run([&] { interaction.ShowInformation(u"pronto"); });
  run.join();  // returns without a box
  QCoreApplication::processEvents();
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
