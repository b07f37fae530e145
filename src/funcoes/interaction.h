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
  // Lets the presentation handle whatever is waiting (repaints, input); returns at once.
  virtual void ProcessMessages() = 0;
};
