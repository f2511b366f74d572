// The GIF: paths 1 (VU1 XGKICK), 2 (VIF1 DIRECT) and 3 (the GIF DMA channel)
// into the GS. GIF packets in PACKED, REGLIST and IMAGE mode become the GS's
// register writes and host-to-local image data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace platform {
class Console;
}

namespace gif {

// A GIF tag: NLOOP 0-14, EOP 15, PRE 46, PRIM 47-57, FLG 58-59, NREG 60-63,
// REGS 64-127.
struct GifTag {
  uint64_t lo = 0, hi = 0;

  uint32_t nloop() const { return static_cast<uint32_t>(lo & 0x7fff); }
  bool eop() const { return (lo >> 15) & 1; }
  bool pre() const { return (lo >> 46) & 1; }
  uint32_t prim() const { return static_cast<uint32_t>((lo >> 47) & 0x7ff); }
  uint32_t flg() const { return static_cast<uint32_t>((lo >> 58) & 3); }
  uint32_t nreg() const {
    const uint32_t n = static_cast<uint32_t>(lo >> 60);
    return n ? n : 16;
  }
  uint32_t reg(uint32_t i) const { return static_cast<uint32_t>((hi >> (4 * i)) & 0xf); }
};

enum Flg : uint32_t { kPacked = 0, kReglist = 1, kImage = 2 };

// PACKED register descriptors.
enum Desc : uint32_t {
  kPrim = 0x0,
  kRgbaq = 0x1,
  kStq = 0x2,
  kUv = 0x3,
  kXyzf2 = 0x4,
  kXyz2 = 0x5,
  kTex0_1 = 0x6,
  kTex0_2 = 0x7,
  kClamp_1 = 0x8,
  kClamp_2 = 0x9,
  kFog = 0xa,
  kXyzf3 = 0xc,
  kXyz3 = 0xd,
  kAd = 0xe,
  kNop = 0xf,
};

constexpr uint32_t kHwreg = 0x54;  // the GS register number of image data

class Gif {
 public:
  // The GIF of con, between its DMA controller and its GS.
  explicit Gif(platform::Console& con);
  void reset();

  uint32_t io_read32(uint32_t addr);
  void io_write32(uint32_t addr, uint32_t value);
  // The GIF FIFO (0x10006000): one quadword of path 3.
  void fifo_write(const void* qword16);

  // Feeds quadwords to a path (1, 2 or 3); a packet may continue in a later
  // call.
  void write(int path, const void* qwords, size_t count);
  // XGKICK: path 1 reads GIF packets from VU1 data memory (mem_qwords
  // quadwords, wrapping) from quadword qaddr until a tag with EOP is done.
  void xgkick(const uint8_t* mem, uint32_t mem_qwords, uint32_t qaddr);

  // True while a path is inside a GIF tag's data.
  bool mid_tag(int path) const { return paths_[path].left != 0; }
  // A chain or packet that ends inside a tag's data is truncated: stops the
  // program naming the path and what was expected.
  void check_complete(int path, const char* where, uint32_t tag_addr) const;

  // Path 3 is masked by GIF_MODE.M3R or by VIF1's MSKPATH3.
  bool path3_masked() const { return (mode_ & 1) || vif_mask_; }
  void set_vif_mask(bool on);
  bool imt() const { return (mode_ >> 2) & 1; }

  // Tests may watch the image data that reaches the GS.
  std::function<void(const void* data, size_t bytes)> hwreg_trace;

  // The graphics library's video settings (sceGsResetGraph).
  struct GraphMode {
    int inter = 1;   // 1 interlaced
    int omode = 2;   // 2 NTSC
    int ffmode = 1;  // 1 frame mode, 0 field mode
  } graph;

 private:
  platform::Console& con_;
  struct PathState {
    GifTag tag;
    uint32_t left = 0;    // quadwords (PACKED, IMAGE) or 64-bit words (REGLIST) of the tag still to come
    uint32_t reg = 0;     // next register descriptor
    uint32_t pad = 0;     // REGLIST: a final padding word follows
    bool packet = false;  // inside a packet (no EOP yet)
  };

  // Feeds one path; returns the quadwords consumed (all of them, or up to the
  // end of the packet when stop_at_eop).
  size_t feed(int path, const uint8_t* q, size_t count, bool stop_at_eop);
  void start_tag(PathState& ps, const uint8_t* q);
  void packed(PathState& ps, const uint8_t* q);
  void reglist(PathState& ps, uint64_t word);
  void gs_write(uint32_t reg, uint64_t value);
  void gs_image(const void* data, size_t bytes);
  void resume_path3();

  PathState paths_[4];
  uint32_t q_ = 0x3f800000;  // the internal Q of STQ, for the next RGBA
  uint32_t ctrl_ = 0;
  uint32_t mode_ = 0;
  bool vif_mask_ = false;
};

}  // namespace gif
