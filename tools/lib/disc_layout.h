// The sample disc's folder layout.
#pragma once

#include <string>

namespace tools {

// Writes the IOP replacement image and the module files into DISC/PIRWEN2/M.
// Each module file names its module, which is what the platform's module
// loader reads.
bool write_iop_modules(const std::string& disc_root);

// Writes data to a file, making its folders; false on failure.
bool write_file(const std::string& path, const void* data, size_t size);
bool make_dirs(const std::string& path);

}  // namespace tools
