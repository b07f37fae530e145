// The message boxes and message pumps the engine asks for, recorded instead of shown.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "funcoes/interaction.h"

namespace testsupport {

// The message boxes and message pumps of a run, recorded.
class RecordingUi : public Interaction {
 public:
  void ShowError(const std::u16string& text) override { errors.push_back(text); }
  void ShowInformation(const std::u16string& text) override {
    if (on_information) on_information(text);
    informations.push_back(text);
  }
  void ProcessMessages() override { ++pumps; }

  std::vector<std::u16string> errors;
  std::vector<std::u16string> informations;
  int pumps = 0;
  std::function<void(const std::u16string&)> on_information;
};

}  // namespace testsupport
