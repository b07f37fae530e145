// Who sends a bug report, and where the send assistant's "remember me" keeps it.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace crash {

struct Contact {
  std::string name;   // optional
  std::string email;  // required to send
};

struct ContactStore {
  // The remembered contact; unset when nothing is remembered. May be empty (no store).
  std::function<std::optional<Contact>()> load;
  // Remembers a contact, or forgets the remembered one when given nothing.
  std::function<void(const std::optional<Contact>&)> save;
};

}  // namespace crash
