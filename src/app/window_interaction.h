// What the run asks of the window: its two message boxes. A run works on a thread of its own, so
// a box it asks for is shown modally on the window thread while the run's thread waits for the
// operator to close it.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <condition_variable>
#include <mutex>

#include "app/message_box.h"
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

  // For shut-down: a thread waiting for a box returns at once, and later boxes are not shown, so
  // that a run being stopped never waits for the operator. A box already open stays open.
  void Abandon();

 private:
  void Show(BoxType type, const std::u16string& text);

  QPointer<QWidget> owner_;
  QObject receiver_;  // on the window thread; requests posted to it die with it
  std::mutex mutex_;
  std::condition_variable box_closed_;
  bool abandoned_ = false;
};
