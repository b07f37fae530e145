// Message layouts of the OO API as the fields see them.
#pragma once

#include <firebird/Interface.h>

#include <vector>

#include "db/field.h"
#include "db/firebird_api.h"

namespace db {

FieldType TypeOf(unsigned sql_type, int sub_type, int scale);

// One definition per item: the name the server reports (its alias), type, length and offsets.
std::vector<FieldDef> DescribeMessage(Firebird::IMessageMetadata* metadata, Status& status);

// Appends "_1", "_2"... to a name already taken by an earlier item.
void MakeNamesUnique(std::vector<FieldDef>& defs);

// Every item of the buffer NULL. A fresh buffer is all zeros, which the API reads as not NULL.
void SetAllNull(const std::vector<FieldDef>& defs, unsigned char* buffer);

}  // namespace db
