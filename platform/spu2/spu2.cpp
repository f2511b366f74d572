#include "platform/spu2/spu2.h"

#include "platform/ee/memory.h"

namespace spu2 {

Spu2::Spu2() { reset(); }
void Spu2::reset() {}
void Spu2::mix_field() {}
void Spu2::finish() {}

}  // namespace spu2
