// Command group 2: the event camera.
#include "events/tspsys.h"

namespace {

// Pending: the camera commands; each steps past its record.
int cmd_pcam(TS_CALL* th, TS_PSYS*, const void* rec) {
  th->read = th->read.get() + pt_cmd_size(*static_cast<const u16*>(rec));
  return 1;
}

}  // namespace

#define TS_PT_PENDING(name, shape) cmd_pcam,
const TS_PTFUNC TsPtCamTbl[CMD_PCAM_NUM - 0x200] = {TS_PT_CAM_CMDS(TS_PT_PENDING)};
#undef TS_PT_PENDING
