// The input/output processor: its 2 MB of memory, reboot, module loading and
// the SIF (DMA into IOP memory and remote procedure calls).
//
// The IOP side runs in the same process as the game. A module is "loaded"
// when its file is found on the disc and names a module: the system modules
// always load; a module that a piece of IOP code registered under its name
// (register_module) is started by calling its start function, as the
// console's loader calls a module's entry.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct sceSifClientData;
struct sceSifServeData;

namespace platform {
class Console;
}

namespace iop {

constexpr uint32_t kMemSize = 0x200000;  // 2 MB
constexpr uint32_t kHeapBase = 0x20000;  // below: the IOP kernel and the system modules
constexpr uint32_t kHeapEnd = kMemSize;

class Iop {
 public:
  // The IOP of con, loading its modules from con's disc.
  explicit Iop(platform::Console& con);
  void reset();

  // Test hook: the next n loads of a module whose path contains name fail.
  void fail_module(const std::string& name, int n) { fail_[name] = n; }

  // Loads the module at a disc path; returns its id (1 or more) or a negative
  // error. A failure that comes from the disc (no such file, not a module,
  // a module this IOP does not have or that does not stay resident, a file
  // larger than IOP memory) cannot pass: the same path failing twice in a
  // row stops the program, as the boot would retry it for ever.
  int load_module(const std::string& path);
  // Reboots the IOP with a replacement image; false when the image is
  // missing or larger than IOP memory (twice in a row: a stop, as above).
  bool reboot(const std::string& image_path);

  const std::vector<std::string>& loaded() const { return loaded_; }
  int reboots() const { return reboots_; }

  // IOP memory. Both stop the program on a range outside the 2 MB.
  uint8_t* mem(uint32_t addr, uint32_t size);
  uint32_t addr_of(const void* p) const;
  bool contains(const void* p, uint32_t size) const;

  // The IOP heap (the system memory allocator): 16-byte aligned blocks; 0 when
  // the memory is exhausted.
  uint32_t alloc(uint32_t size);

  // SIF RPC servers registered by IOP code.
  void add_server(sceSifServeData* sd);
  sceSifServeData* find_server(uint32_t id) const;

  // A no-wait call that has been issued and not yet completed.
  struct PendingCall {
    sceSifClientData* client;
    uint32_t fno;
    uint32_t recv;  // EE address
    int recv_size;
    int send_size;
  };
  std::vector<PendingCall>& pending() { return pending_; }

  // Handlers IOP code runs at every vertical blank, before the sound
  // processor mixes the field.
  using VblankHandler = int (*)(void*);
  void add_vblank_handler(VblankHandler h, void* arg) { vblank_.push_back({h, arg}); }
  void vblank();

  // Ids of SIF DMA transfers, 1 to 0xffff.
  unsigned int next_dma_id() { return dma_id_ = dma_id_ % 0xffff + 1; }

 private:
  platform::Console& con_;
  unsigned int dma_id_ = 0;
  std::vector<uint8_t> mem_;
  uint32_t heap_top_ = kHeapBase;
  std::map<std::string, int> fail_;
  std::vector<std::string> loaded_;
  std::vector<sceSifServeData*> servers_;
  std::vector<PendingCall> pending_;
  std::vector<std::pair<VblankHandler, void*>> vblank_;
  int reboots_ = 0;
  std::string refused_module_, refused_image_;  // the last path refused for what is on the disc

  int refuse(std::string& last, const std::string& path, int code, const std::string& cause);
};

}  // namespace iop
