#include "conversion/findings.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <string_view>

namespace conversion {

std::string_view KindName(FindingKind kind) {
  switch (kind) {
    case FindingKind::kWouldFail:
      return "would fail";
    case FindingKind::kSkipped:
      return "skipped";
    case FindingKind::kTextCut:
      return "text cut";
    case FindingKind::kCityNotFound:
      return "city not found";
    case FindingKind::kKeyRepeated:
      return "key repeated";
    case FindingKind::kNullsDefaulted:
      return "nulls defaulted";
    case FindingKind::kNotChecked:
      return "not checked";
    case FindingKind::kRunFailed:
      return "run failed";
    case FindingKind::kMissing:
      return "missing";
    case FindingKind::kExtra:
      return "extra";
    case FindingKind::kDiffers:
      return "differs";
  }
  return "?";
}


long long TextCutTally::Count(const Finding& finding) {
  if (finding.kind != FindingKind::kTextCut) return 0;
  // A run has a few dozen cut columns at most: a search beats a map here.
  auto column = std::find_if(columns_.begin(), columns_.end(), [&](const TextCutColumn& known) {
    return known.target_column == finding.target_column && known.phase == finding.phase;
  });
  if (column == columns_.end()) {
    columns_.push_back({finding.phase, finding.target_column, 0, 0});
    column = columns_.end() - 1;
  }
  const std::size_t before = finding.source_value.size();
  const std::size_t after = finding.written_value.size();
  column->longest_loss = std::max(column->longest_loss, before > after ? before - after : 0);
  return ++column->cuts;
}

namespace {

constexpr std::int64_t kTextKey = INT64_MIN;

}  // namespace

void FailingRowSet::Add(long long source_row, const std::string& source_key,
                        const std::string& target_column) {
  if (source_row < 1) return;
  const auto row = static_cast<std::size_t>(source_row);
  if (rows_.size() <= row) rows_.resize(std::max(row + 1, rows_.size() * 2));
  rows_[row] = true;

  if (key_numbers_.empty()) key_prefix_ = source_key.substr(0, source_key.rfind('=') + 1);
  std::int64_t number = kTextKey;
  if (source_key.size() > key_prefix_.size() && source_key.starts_with(key_prefix_)) {
    const char* const first = source_key.data() + key_prefix_.size();
    const char* const last = source_key.data() + source_key.size();
    std::int64_t parsed = 0;
    const auto [end, error] = std::from_chars(first, last, parsed);
    // Only a text that the number gives back: no leading zeros or plus sign.
    if (error == std::errc() && end == last && parsed != kTextKey &&
        std::to_string(parsed) == std::string_view(first, last - first)) {
      number = parsed;
    }
  }
  if (number == kTextKey) text_keys_.emplace_back(key_numbers_.size(), source_key);
  key_numbers_.push_back(number);

  auto column = std::find(columns_.begin(), columns_.end(), target_column);
  if (column == columns_.end()) column = columns_.insert(columns_.end(), target_column);
  column_indexes_.push_back(static_cast<std::uint16_t>(column - columns_.begin()));
}

bool FailingRowSet::Contains(long long source_row) const {
  return source_row > 0 && static_cast<std::size_t>(source_row) < rows_.size() &&
         rows_[static_cast<std::size_t>(source_row)];
}

long long FailingRowSet::RowAfter(long long source_row) const {
  for (auto row = static_cast<std::size_t>(std::max(source_row, 0LL)) + 1; row < rows_.size();
       ++row) {
    if (rows_[row]) return static_cast<long long>(row);
  }
  return 0;
}

std::string FailingRowSet::SourceKey(std::size_t index) const {
  if (key_numbers_[index] != kTextKey) return key_prefix_ + std::to_string(key_numbers_[index]);
  const auto text = std::lower_bound(text_keys_.begin(), text_keys_.end(), index,
                                     [](const std::pair<std::size_t, std::string>& key,
                                        std::size_t at) { return key.first < at; });
  return text->second;
}

long long CheckResult::FailingRows() const {
  long long rows = 0;
  for (const PhaseCheck& phase : phases) rows += phase.failing_rows;
  return rows;
}

}  // namespace conversion
