#include "effects/framework/cvxsi.h"

#include <cstdio>
#include <cstring>

#include "effects/environment/cvenv.h"
#include "effects/framework/cvfixmodel.h"
#include "platform/ee/memory.h"
#include "system/steptrace.h"

CXsiManager CXsiManager::m_instance;

namespace {

// Every group of the model gets the slot and the GS values.
void init_groups(CBasicModel::CHeader* header, int texid, u64 alpha, u64 test) {
  CBasicModel* g = header->Top();
  for (int i = 0; i < header->m_group_num; ++i, g = g->Next()) g->Init(texid, alpha, test);
}

// A group's packet holds its state (five writes), its strips' tags and
// vertices and the pass state put back (nine writes), each run under a tag
// of its own, from the packet start at 0x280 up to the model area at
// 0x2a80, which it must not overwrite while the group is read from there.
constexpr int kPacketStateQwc = 5 + 9 + 2;
constexpr u32 kPacketStart = 0x280 + 32;

// A packet whose room to the scratchpad's end is the room a fixed model's
// packet has before the model area.
CGifPacket& packet_room() {
  static CGifPacket p;
  p.m_end = EEPtr<CGifPacket::CData>::from_raw(ee::kScratchBase + ee::kScratchSize -
                                               (CBasicModel::SPAD_MODEL - kPacketStart));
  return p;
}

struct XSITAG {
  u32 tag;
  void (*handler)(CBasicModel::CHeader*);
};
constexpr XSITAG kXsiTags[] = {
    {XSI_TAG_OBJ, InitXsi_Obj},
    {XSI_TAG_TAK, InitXsi_TakiB},
    {XSI_TAG_SPA, InitXsi_SpotLightA},
    {XSI_TAG_PPT, InitXsi_Ppt},
};

}  // namespace

void InitXsi_Obj(CBasicModel::CHeader* header) {
  init_groups(header, XSI_SLOT_OBJ, XSI_ALPHA_BLEND, XSI_TEST);
  RV_STEP(cvSetFixedModel(header));
}

void InitXsi_TakiB(CBasicModel::CHeader* header) {
  init_groups(header, XSI_SLOT_TAK, XSI_ALPHA_BLEND, XSI_TEST);
  RV_STEP(cvSetTakiB(header));
}

void InitXsi_SpotLightA(CBasicModel::CHeader* header) {
  init_groups(header, XSI_SLOT_TAK, XSI_ALPHA_ADD, XSI_TEST);
  RV_STEP(cvSetTakiB(header));
}

void InitXsi_Ppt(CBasicModel::CHeader* header) {
  init_groups(header, XSI_SLOT_PPT, XSI_ALPHA_ADD, XSI_TEST);
  CXsiManager::Instance()->StorePpt(header);
}

void CXsiManager::StorePpt(CBasicModel::CHeader* header) {
  for (int i = PPT_FIRST; i < DATA_NUM; ++i) {
    if (m_data[i] == nullptr) {
      m_data[i] = header;
      return;
    }
  }
}

bool cvXsiCheckModel(CBasicModel::CHeader* header, u32 bytes) {
  if (bytes < sizeof(CBasicModel::CHeader)) {
    std::printf("corvy > model header passes its data: skipped\n");
    return false;
  }
  u32 off = CBasicModel::CHeader::TOP;
  for (int i = 0; i < header->m_group_num; ++i) {
    auto* g = reinterpret_cast<CBasicModel*>(reinterpret_cast<u8*>(header) + off);
    const u32 qwc = off + CBasicModel::STRIP_OFFSET <= bytes ? g->m_size : 0;
    if (qwc > static_cast<u32>(CBasicModel::SPAD_MODEL_QWC)) {
      std::printf("corvy > model group %d of %u qwords passes the scratchpad model area: model skipped\n", i, qwc);
      return false;
    }
    if (qwc * 16u < CBasicModel::STRIP_OFFSET || off + qwc * 16u > bytes) {
      std::printf("corvy > model group %d passes its data: model skipped\n", i);
      return false;
    }
    if (!g->Check(&packet_room(), 3, g->m_strip_num + kPacketStateQwc)) {
      std::printf("corvy > model group %d: model skipped\n", i);
      return false;
    }
    off += qwc * 16u;
  }
  return true;
}

void CXsiManager::Clear() { std::memset(m_data, 0, sizeof m_data); }

void CXsiManager::Load(void* pack, u32 size) {
  Clear();
  auto* fhm = static_cast<CFhmObj*>(pack);
  if (size < 4) return;
  const u32 n = fhm->FileNum();
  if (n > (size - 4) / 4) {
    std::printf("corvy > model pack of %u models passes its data: not loaded\n", n);
    return;
  }
  for (u32 i = 0; i < n; ++i) {
    const u32 off = fhm->m_offset[i];
    if (off == 0) continue;
    // Groups are copied to the scratchpad by DMA: whole quadwords only.
    if (off >= size || ((ee_addr(pack) + off) & 15) != 0) {
      std::printf("corvy > model %u lies outside its pack or off a quadword: skipped\n", i);
      continue;
    }
    auto* header = static_cast<CBasicModel::CHeader*>(fhm->at(static_cast<int>(i)));
    if (!cvXsiCheckModel(header, size - off)) continue;
    for (const XSITAG& t : kXsiTags) {
      if (header->m_type == t.tag) {
        t.handler(header);
        break;
      }
    }
  }
}
