// norva2kesto-demo-data: creates a sample source and target database for the converter.
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "demo/command_line.h"
#include "demo/demo_data.h"

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

void Say(const std::string& line) {
  std::fprintf(stderr, "norva2kesto-demo-data: %s\n", line.c_str());
}

// Runs `create` for `path`; a file left half made by a failure is removed, so that a later
// --keep-existing does not keep it.
bool CreateFile(const std::string& path, const std::string& what,
                const std::function<void()>& create) {
  const auto started = std::chrono::steady_clock::now();
  Say("creating " + what + " " + path);
  try {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent);
    create();
  } catch (const std::exception& error) {
    Say("failed: " + std::string(error.what()));
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    return false;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  char elapsed[32];
  std::snprintf(elapsed, sizeof elapsed, "%.1f s", seconds);
  Say("created " + path + " in " + elapsed);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  demo::CommandLine line;
  try {
    line = demo::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::invalid_argument& error) {
    std::fprintf(stderr, "norva2kesto-demo-data: %s\n%s", error.what(), demo::kUsage);
    return kExitUsage;
  }
  if (line.help) {
    std::fputs(demo::kUsage, stdout);
    return 0;
  }

  // Decide about every existing file before anything is written.
  std::vector<std::string> to_create;
  for (const std::string& path : {line.source, line.target}) {
    if (!std::filesystem::exists(path)) {
      to_create.push_back(path);
      continue;
    }
    switch (line.existing) {
      case demo::CommandLine::Existing::kRefuse:
        Say(path + " exists; --replace overwrites it, --keep-existing keeps it");
        return kExitFailed;
      case demo::CommandLine::Existing::kKeep:
        Say("kept existing " + path);
        break;
      case demo::CommandLine::Existing::kReplace:
        std::filesystem::remove(path);
        to_create.push_back(path);
        break;
    }
  }

  const demo::Progress progress = Say;
  for (const std::string& path : to_create) {
    const bool created =
        path == line.source
            ? CreateFile(path, "source",
                         [&] { demo::CreateNorva(path, line.sizes, line.seed, progress); })
            : CreateFile(path, "target", [&] {
                demo::CreateKesto(path, line.sizes.cities, line.seed, line.target_shape, progress);
              });
    if (!created) return kExitFailed;
  }
  return 0;
}
