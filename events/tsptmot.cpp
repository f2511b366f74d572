// Command groups 1 and 4: the actors' motion, and sound.
#include "events/tspsys.h"

namespace {

// Pending: the motion and sound commands; each steps past its record.
int cmd_pmot(TS_CALL* th, TS_PSYS*, const void* rec) {
  th->read = th->read.get() + pt_cmd_size(*static_cast<const u16*>(rec));
  return 1;
}

}  // namespace

#define TS_PT_PENDING(name, shape) cmd_pmot,
const TS_PTFUNC TsPtMotTbl[CMD_PMOT_NUM - 0x100] = {TS_PT_MOT_CMDS(TS_PT_PENDING)};
#undef TS_PT_PENDING
// The last slot, CMD_PTSEV, has no handler.
const TS_PTFUNC TsPtSndTbl[CMD_PSND_NUM - 0x400] = {cmd_pmot, cmd_pmot, cmd_pmot, cmd_pmot, cmd_pmot,
                                                    cmd_pmot, cmd_pmot, cmd_pmot, cmd_pmot, cmd_pmot,
                                                    cmd_pmot, cmd_pmot, cmd_pmot, nullptr};
