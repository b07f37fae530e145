// The one error of this folder: a file or folder the program must not, or cannot, write. what()
// is whole and plain ("Cannot write '/x/r.csv': it is a symbolic link, ..."): it names the path,
// says why and what the operator can do. Reason() is the part after the path, for callers that
// name the file in their own words ("Cannot write the findings report '/x/r.csv': ...").
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

#include "i18n/translate.h"

namespace files {

class FileError : public std::runtime_error {
 public:
  enum class Kind {
    kFailed,   // the system refused (no permission, disk full, no such folder)
    kRefused,  // the program refuses: the path is there but must not be used (a database, a
               // link, another user's file or folder, a folder others may write to)
  };

  // A file that cannot be written: "Cannot write 'PATH': REASON".
  FileError(Kind kind, const std::filesystem::path& file, const std::string& reason)
      : FileError(kind, i18n::Format(i18n::Tr("Cannot write '%s': %s"), {file.string(), reason}),
                  file, reason) {}
  // Any other message, with the path and reason it is about.
  FileError(Kind kind, const std::string& message, std::filesystem::path path, std::string reason)
      : std::runtime_error(message),
        kind_(kind),
        path_(std::move(path)),
        reason_(std::move(reason)) {}

  Kind GetKind() const { return kind_; }
  const std::filesystem::path& Path() const { return path_; }
  const std::string& Reason() const { return reason_; }

 private:
  Kind kind_;
  std::filesystem::path path_;
  std::string reason_;
};

}  // namespace files
