// Saves game globals and puts them back when the guard goes, however the
// test ends (an assertion that returns early included), so that no test
// leaves them to the next one. A fixture holds one as a member:
//
//   testutil::GlobalsGuard globals_{draw_id, p1_packet, p1_ot_buff};
#pragma once

#include <cstring>
#include <type_traits>
#include <vector>

namespace testutil {

class GlobalsGuard {
 public:
  template <typename... T>
  explicit GlobalsGuard(T&... globals) {
    (save(globals), ...);
  }
  ~GlobalsGuard() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) std::memcpy(it->at, it->bytes.data(), it->bytes.size());
  }
  GlobalsGuard(const GlobalsGuard&) = delete;
  GlobalsGuard& operator=(const GlobalsGuard&) = delete;

  // Saves one more.
  template <typename T>
  void save(T& global) {
    static_assert(std::is_trivially_copyable_v<T>, "globals are restored byte for byte");
    const auto* p = reinterpret_cast<const unsigned char*>(&global);
    saved_.push_back({&global, std::vector<unsigned char>(p, p + sizeof(T))});
  }

 private:
  struct Saved {
    void* at;
    std::vector<unsigned char> bytes;
  };
  std::vector<Saved> saved_;
};

}  // namespace testutil
