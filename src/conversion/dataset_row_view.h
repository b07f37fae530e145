// A RowView over the current row of one of our datasets.
#pragma once

#include "conversion/progress.h"
#include "db/dataset.h"

namespace conversion {

class DatasetRowView final : public RowView {
 public:
  explicit DatasetRowView(db::Dataset& dataset) : dataset_(dataset) {}
  int ColumnCount() const override { return dataset_.FieldCount(); }
  const std::string& ColumnName(int column) const override {
    return dataset_.Fields(column).FieldName();
  }
  std::u16string Value(int column) const override { return dataset_.Fields(column).AsString(); }
  bool IsNull(int column) const override { return dataset_.Fields(column).IsNull(); }

 private:
  db::Dataset& dataset_;
};

}  // namespace conversion
