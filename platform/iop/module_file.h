// The module files of the disc, as the IOP's loader reads them: "IRX " and
// the module's name, ended by a blank or a line end (our tools write them).
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace iop {

// The longest module name the loader takes.
constexpr size_t kModuleNameMax = 32;

// The module a file names; empty when the bytes are not a module file (no
// "IRX " header, no name, or a name longer than kModuleNameMax or holding a
// control byte).
std::string module_name(std::span<const uint8_t> file);

}  // namespace iop
