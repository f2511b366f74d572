#include "render/vu/sfxvu0.h"

#include "platform/ee/memory.h"
#include "platform/vu/vu.h"

namespace {

// Pending: the position, light and specular routines.
void sfx_vu0(vu::Vu&, uint32_t entry) {
  ee::fatal("%s: the vertex transform routines are not built yet (called at +%u)", kSfxVu0Name, entry);
}

const vu::KernelRegistrar registrar(kSfxVu0Name, sfx_vu0);

}  // namespace
