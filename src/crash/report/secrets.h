// Texts that must never appear in a bug report: the database password and anything else the
// program knows to be secret. Every report is scrubbed before it is shown, saved or mailed.
#pragma once

#include <span>
#include <string>

#include "crash/registration.h"  // RegisterSecret

namespace crash {

inline constexpr std::string_view kSecretMask = "********";

// `text` with every registered secret replaced by kSecretMask.
std::string Scrub(std::string text);

// Overwrites with '*' bytes every piece of a registered secret found in a raw copy of memory: the
// whole secret, and any run of kSecretPieceBytes or more of its bytes in order (what a moved-from
// or half-overwritten buffer leaves), so that a hex dump of it shows none of them.
inline constexpr size_t kSecretPieceBytes = 4;
void ScrubBytes(std::span<unsigned char> memory);

}  // namespace crash
