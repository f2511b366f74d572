/*
 * Checks the two-way mapping between host pointers and 32-bit console addresses: ee_addr turns a
 * pointer into an address and ee_ptr turns it back. The cases go from the game thread's stack
 * through main memory and its uncached windows to statics and marker values, and end with a heap
 * pointer, which must stop the program. EEPtr and EEFunc keep the same 32-bit form inside a
 * struct.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/ee/memory.h"
#include "platform/host/game_thread.h"

namespace {

int g_static_word = 7;
void callback(int) {}

TEST(AddressSpace, GameThreadStackIsInMainMemory) {
  int local = 0;
  const uint32_t a = ee_addr(&local);
  EXPECT_TRUE(host::on_game_thread());
  EXPECT_GE(a, ee::kStackBase);
  EXPECT_LT(a, ee::kStackBase + ee::kStackSize);
  EXPECT_EQ(ee_ptr<int>(a), &local);
}

TEST(AddressSpace, RangesAreMappedAtTheirOwnAddresses) {
  struct Case {
    uint32_t addr;
    const char* what;
  };
  const Case cases[] = {{0xC00000, "main buffer"},   {0x1fffff0, "end of main memory"},
                        {0x2000000, "debug memory"}, {0x57ffff0, "last debug range"},
                        {0x70000000, "scratchpad"},  {0x70003ff0, "end of scratchpad"}};
  for (const auto& c : cases) {
    // Volatile makes the store and the load really happen; without it the compiler could fold the
    // comparison and a range that is not mapped would go unnoticed.
    auto* p = ee_ptr<volatile uint32_t>(c.addr);
    *p = 0x12345678u;
    EXPECT_EQ(*p, 0x12345678u) << c.what;
    EXPECT_EQ(ee_addr(const_cast<uint32_t*>(p)), c.addr) << c.what;
  }
}

TEST(AddressSpace, UncachedWindowsAreTheSameMemory) {
  auto* p = ee_ptr<uint32_t>(0xC00100);
  *p = 0xabcd;
  EXPECT_EQ(*ee_ptr<uint32_t>(0x20C00100), 0xabcdu);
  EXPECT_EQ(*ee_ptr<uint32_t>(0x30C00100), 0xabcdu);
  EXPECT_EQ(ee_uncached(p), p);
}

TEST(AddressSpace, StaticsAreInTheProgramImage) {
  const uint32_t a = ee_addr(&g_static_word);
  EXPECT_TRUE(ee::in_program_image(a));
  EXPECT_GE(a, 0x40000000u);
}

TEST(AddressSpace, NullAndMarkersPassThrough) {
  EXPECT_EQ(ee_addr(nullptr), 0u);
  EXPECT_EQ(ee_addr(reinterpret_cast<void*>(-1)), 0xffffffffu);
  EXPECT_EQ(ee_addr(reinterpret_cast<void*>(-2)), 0xfffffffeu);
  EXPECT_EQ(ee_ptr<void>(0xffffffffu), reinterpret_cast<void*>(-1));
}

TEST(AddressSpace, EEPtrKeepsFourBytesAndMarkers) {
  struct Rec {
    EEPtr<int> p;
    EEFunc<void(int)> f;
  };
  static_assert(sizeof(Rec) == 8);
  Rec r{};
  r.p = &g_static_word;
  r.f = callback;
  EXPECT_EQ(*r.p, 7);
  EXPECT_EQ(r.f.get(), &callback);
  // The marker is 64 one bits on the host and 32 in the field, so reading it back has to widen
  // 0xffffffff to all ones again, not to 0x00000000ffffffff.
  r.p = reinterpret_cast<int*>(-1);
  EXPECT_EQ(r.p.raw(), 0xffffffffu);
  EXPECT_EQ(static_cast<int*>(r.p), reinterpret_cast<int*>(-1));
  r.p = nullptr;
  EXPECT_FALSE(r.p);
}

TEST(AddressSpaceDeath, HostHeapPointerStops) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto heap = std::make_unique<int>(1);
  EXPECT_DEATH(ee_addr(heap.get()), "outside the console's address space");
}

}  // namespace
