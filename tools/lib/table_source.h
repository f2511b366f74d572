// C++ source of a table of {int, int} rows that a tool writes together with
// its data, for the program to link.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tools {

// what: the comment's first words ("the archive builder together with
// PWDATA.BIN: the archive's file table"); header: the header that declares
// the table; declaration: "yCDFILEDATA FileData[kArchiveFiles]".
std::string pair_table_source(const std::string& what, const std::string& header, const std::string& declaration,
                              const std::vector<std::pair<int, int>>& rows);

}  // namespace tools
