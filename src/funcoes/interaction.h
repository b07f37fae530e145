// What the engine asks of whoever presents it: the window, or the command line.
#pragma once

#include <string>

class Interaction {
 public:
  virtual ~Interaction() = default;
  // A modal error box with one OK button; returns when the operator has closed it.
  virtual void ShowError(const std::u16string& text) = 0;
  // A modal information box with one OK button; returns when the operator has closed it.
  virtual void ShowInformation(const std::u16string& text) = 0;
  // Lets the presentation handle whatever is waiting (repaints, input); returns at once. Called
  // where the system this program replaces let its window handle messages: before and after each
  // batch commit, and every 200 rows of the defaulting pass. Both programs answer with nothing
  // today (the window runs the conversion on a thread of its own and never waits for it; the
  // converter has no messages), and the calls stay so that a presentation that shares the run's
  // thread gets its turns where the batch rule gives them.
  virtual void ProcessMessages() = 0;
};
