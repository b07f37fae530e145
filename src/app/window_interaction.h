// What the run asks of the window: its two message boxes, and the operator's choice when the check
// before the run has found rows that cannot be converted. A run works on a thread of its own, so a
// box it asks for is shown modally on the window thread while the run's thread waits for the
// operator to close it.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "app/findings_box.h"
#include "app/message_box.h"
#include "conversion/findings.h"
#include "conversion/progress.h"
#include "funcoes/interaction.h"

class WindowInteraction final : public Interaction {
 public:
  // `owner` parents the boxes. Create on the window thread.
  explicit WindowInteraction(QWidget* owner) : owner_(owner) {}
  // Threads still waiting for a box must have returned first (Abandon lets them).
  ~WindowInteraction() override = default;

  void ShowError(const std::u16string& text) override { Show(BoxType::kError, text); }
  void ShowInformation(const std::u16string& text) override { Show(BoxType::kInformation, text); }
  // The window thread is never held by a run: it handles its messages by itself.
  void ProcessMessages() override {}

  // Shows the findings box for `result` and returns the operator's choice. `report` is the path of
  // the run's findings report ("" for none). Once abandoned it answers kEnd without asking.
  conversion::RunObserver::CheckDecision AskAboutFindings(const conversion::CheckResult& result,
                                                          const QString& report);
  // Whether the findings box is open. Window thread only.
  bool AskingAboutFindings() const { return findings_box_ != nullptr; }

  // For shut-down, on the window thread: a thread waiting for a box returns at once, and later
  // boxes are not shown, so that a run being stopped never waits for the operator. A message box
  // already open stays open; an open findings box closes, since its question has no object any
  // more, and its run is answered kEnd: nothing is changed.
  void Abandon();

 private:
  void Show(BoxType type, const std::u16string& text);
  // Runs `ask` on the window thread and waits until it has returned; true when it has, false when
  // the interaction was abandoned first (`ask` then may run to its end later, or not at all).
  bool OnWindowThread(std::function<void()> ask);

  QPointer<QWidget> owner_;
  QPointer<FindingsBox> findings_box_;  // window thread only
  QObject receiver_;                    // on the window thread; requests posted to it die with it
  std::mutex mutex_;
  std::condition_variable box_closed_;
  bool abandoned_ = false;
};
