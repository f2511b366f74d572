// Command group 3: the hero and the routes.
#include "events/tspsys.h"

namespace {

// Pending: the hero and route commands; each steps past its record.
int cmd_ppw2(TS_CALL* th, TS_PSYS*, const void* rec) {
  th->read = th->read.get() + pt_cmd_size(*static_cast<const u16*>(rec));
  return 1;
}

}  // namespace

#define TS_PT_PENDING(name, shape) cmd_ppw2,
const TS_PTFUNC TsPtPw2Tbl[CMD_PPW2_NUM - 0x300] = {TS_PT_PW2_CMDS(TS_PT_PENDING)};
#undef TS_PT_PENDING
