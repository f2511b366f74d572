// The area's model pack: strip models recognised by their four-byte tag and
// prepared for drawing (texture slot, GS blend and test), most of them then
// shown by an effect object.
#pragma once

#include "effects/framework/cvstrip.h"
#include "platform/ee/eetypes.h"

// A pack: the model count, then one offset per model from the pack's start.
class CFhmObj {
 public:
  u32 m_file_num;
  u32 m_offset[1];  // m_file_num of them

  u32 FileNum() const { return m_file_num; }
  // Model i, or null when its offset is 0.
  void* at(int i) {
    const u32 off = m_offset[i];
    return off ? reinterpret_cast<u8*>(this) + off : nullptr;
  }
};
static_assert(sizeof(CFhmObj) == 8);

// Tags: three letters and a zero byte read as one little-endian word.
constexpr u32 cvXsiTag(const char (&t)[4]) {
  return static_cast<u32>(static_cast<u8>(t[0])) | static_cast<u32>(static_cast<u8>(t[1])) << 8 |
         static_cast<u32>(static_cast<u8>(t[2])) << 16;
}
constexpr u32 XSI_TAG_OBJ = cvXsiTag("obj");
constexpr u32 XSI_TAG_TAK = cvXsiTag("tak");
constexpr u32 XSI_TAG_SPA = cvXsiTag("spa");
constexpr u32 XSI_TAG_PPT = cvXsiTag("ppt");
static_assert(XSI_TAG_OBJ == 0x006a626f);

// The texture slots and GS values the handlers give their groups.
constexpr int XSI_SLOT_OBJ = 27;
constexpr int XSI_SLOT_TAK = 1;
constexpr int XSI_SLOT_PPT = 26;
constexpr u64 XSI_ALPHA_BLEND = 0x44;  // (Cs - Cd) * As + Cd
constexpr u64 XSI_ALPHA_ADD = 0x48;    // Cs * As + Cd
constexpr u64 XSI_TEST = 0x73001;      // alpha test NEVER keeping colour only, Z GREATER

void InitXsi_Obj(CBasicModel::CHeader* header);
void InitXsi_TakiB(CBasicModel::CHeader* header);
void InitXsi_SpotLightA(CBasicModel::CHeader* header);
void InitXsi_Ppt(CBasicModel::CHeader* header);

class CXsiManager {
 public:
  static constexpr int DATA_NUM = 6;
  // The entries the event scenes' scrolling models read: the area's first
  // "ppt" models in pack order.
  static constexpr int PPT_FIRST = 3;

  static CXsiManager m_instance;
  static CXsiManager* Instance() { return &m_instance; }

  // Models by header (null: none); the scene effects start them as they are.
  CBasicModel::CHeader* m_data[DATA_NUM];

  CBasicModel::CHeader* Data(int i) const { return i >= 0 && i < DATA_NUM ? m_data[i] : nullptr; }
  // Hands every model of the pack to the handler of its tag, in pack order;
  // m_data is cleared first. size bounds the pack (bytes from its start): a
  // model whose header or groups pass it, or with a group too long for the
  // scratchpad's model area, is skipped with a console line.
  void Load(void* pack, u32 size = 0xffffffffu);
  void Clear();
  // Enters a "ppt" model in the next free entry from PPT_FIRST on.
  void StorePpt(CBasicModel::CHeader* header);
};

// A model whose groups all lie inside bytes bytes from its header and fit
// the scratchpad's model area; otherwise a console line and false.
bool cvXsiCheckModel(CBasicModel::CHeader* header, u32 bytes);
