#include "tools/lib/table_source.h"

#include <cstdio>

namespace tools {

std::string pair_table_source(const std::string& what, const std::string& header, const std::string& declaration,
                              const std::vector<std::pair<int, int>>& rows) {
  std::string s = "// Written by " + what + " {first sector, sectors}. Do not edit.\n#include \"" + header + "\"\n\n" +
                  declaration + " = {\n";
  char line[64];
  for (const auto& [a, b] : rows) {
    std::snprintf(line, sizeof line, "    {%d, %d},\n", a, b);
    s += line;
  }
  return s + "};\n";
}

}  // namespace tools
