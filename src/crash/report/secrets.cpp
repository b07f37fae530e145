#include "crash/report/secrets.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace crash {
namespace {

std::mutex secrets_mutex;

std::vector<std::string>& Secrets() {
  static auto* secrets = new std::vector<std::string>;  // never destroyed: used until _exit
  return *secrets;
}

std::vector<std::string> SecretsSnapshot() {
  std::lock_guard lock(secrets_mutex);
  return Secrets();
}

}  // namespace

void RegisterSecret(std::string secret) {
  if (secret.empty()) return;
  std::lock_guard lock(secrets_mutex);
  auto& secrets = Secrets();
  if (std::find(secrets.begin(), secrets.end(), secret) != secrets.end()) return;
  secrets.push_back(std::move(secret));
  // Longest first, so that a secret containing another is masked whole.
  std::sort(secrets.begin(), secrets.end(),
            [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
}

std::string Scrub(std::string text) {
  for (const std::string& secret : SecretsSnapshot()) {
    for (size_t at = text.find(secret); at != std::string::npos;
         at = text.find(secret, at + kSecretMask.size())) {
      text.replace(at, secret.size(), kSecretMask);
    }
  }
  return text;
}

void ScrubBytes(std::span<unsigned char> memory) {
  const std::vector<std::string> secrets = SecretsSnapshot();
  // The longest run at `at` that also occurs in a secret.
  const auto piece_length = [&](size_t at) {
    size_t longest = 0;
    for (const std::string& secret : secrets) {
      for (size_t from = 0; from < secret.size(); ++from) {
        size_t length = 0;
        while (at + length < memory.size() && from + length < secret.size() &&
               memory[at + length] == static_cast<unsigned char>(secret[from + length])) {
          ++length;
        }
        if (length >= std::min(kSecretPieceBytes, secret.size()))
          longest = std::max(longest, length);
      }
    }
    return longest;
  };
  for (size_t at = 0; at < memory.size();) {
    const size_t length = piece_length(at);
    std::fill_n(memory.begin() + static_cast<std::ptrdiff_t>(at), length, '*');
    at += std::max<size_t>(length, 1);
  }
}

}  // namespace crash
