/*
 * Writes event containers and walks them with the game's FHM reader. The container is nested: the
 * outer one has an entry per area, an area has its routes and a container of tables, and each
 * table is a head followed by its steps. Each level is read with the size that the level above
 * reported. One test uses a small made-up container, the other the sample disc's.
 */
#include "tools/lib/event_writer.h"

#include <gtest/gtest.h>

#include <cstring>

#include "system/memory.h"
#include "system/stagecheck.h"
#include "system/stagedata.h"
#include "tools/lib/route_writer.h"
#include "tools/lib/sample_events.h"
#include "tools/lib/sample_stages.h"

namespace {

// Copies the container into the game's main buffer and returns its start there. Each call writes
// to the same address, so an earlier container is overwritten.
u32* place(const tools::Bytes& b) {
  u32* p = ee_ptr<u32>(MAIN_BUFF_START + 0x100000);
  std::memcpy(p, b.data(), b.size());
  return p;
}

// The container read back with the game's FHM reader: an entry per area, one
// entry for an area without objects, else its routes and its tables, each
// table its head and then its steps.
TEST(EventWriter, TheContainerReadsBackAreaByArea) {
  // The head gives object 500 and route 1 but no step count, which lets the TblNum check show that
  // the writer counted the steps itself.
  tools::EventTable t;
  t.head = tools::event_head(500, 1);
  t.steps = {tools::event_move(0, 300, 0x1000, 0x2000, 0, 20, 1), tools::event_stay(300, 2, 60)};
  const tools::EventArea with{{tools::route_from_points({{0, 0, 0}, {100, 0, 0}}, false),
                               tools::route_from_points({{0, 0, 0}, {0, 0, 100}}, false)},
                              {t, t, t}};
  // The second area is empty, to show that it still gets an entry of its own and doesn't shift the
  // areas after it.
  const tools::Bytes b = tools::build_event_container({with, tools::EventArea{}});
  u32* top = place(b);
  const auto size = static_cast<u32>(b.size());
  ASSERT_EQ(GetFHMNum(top), 2);

  u32 asize = 0;
  u32* area = GetFHMEntry(top, size, 0, &asize);
  ASSERT_NE(area, nullptr);
  ASSERT_EQ(GetFHMNum(area), 2);
  u32 rsize = 0;
  // From here on the area's own size is passed, since its entries lie within the area and not the
  // whole container.
  u32* routes = GetFHMEntry(area, asize, 0, &rsize);
  ASSERT_NE(routes, nullptr);
  EXPECT_EQ(routes[0], 2u) << "its event routes";
  // The fit is judged against the entry's size, so a route running past its entry would show up.
  EXPECT_TRUE(rvRouteTableFits(routes, rsize));
  u32 tsize = 0;
  u32* tables = GetFHMEntry(area, asize, 1, &tsize);
  ASSERT_NE(tables, nullptr);
  ASSERT_EQ(GetFHMNum(tables), 3);
  for (int i = 0; i < 3; ++i) {
    u32 n = 0;
    u32* one = GetFHMEntry(tables, tsize, i, &n);
    ASSERT_NE(one, nullptr);
    // Adding 15, dividing by 16 and multiplying again rounds up to the next multiple of 16. The
    // last table is padded like the others.
    EXPECT_EQ(n, (sizeof(yEvTHEAD) + 2 * sizeof(yEvTBODY) + 15) / 16 * 16) << "padded to 16 bytes";
    yEvTHEAD h;
    std::memcpy(&h, one, sizeof h);
    EXPECT_EQ(h.Object, 500);
    EXPECT_EQ(h.Route, 1);
    EXPECT_EQ(h.TblNum, 2) << "written from the steps";
    yEvTBODY s;
    // Skips the head and the first step to reach the second, the stay of 60. Reading this one
    // proves that the steps lie directly one after another.
    std::memcpy(&s, reinterpret_cast<u8*>(one) + sizeof h + sizeof s, sizeof s);
    EXPECT_EQ(s.Type, yEV_STAY);
    EXPECT_EQ(s.Stay, 60);
  }

  area = GetFHMEntry(top, size, 1, &asize);
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(GetFHMNum(area), 1) << "an area without objects";
}

// The sample disc's stage 1: a table in area 0 only, an entry per area.
TEST(EventWriter, TheSampleStageHasItsActorInAreaZeroOnly) {
  const tools::Bytes b = tools::sample_event_container();
  u32* top = place(b);
  ASSERT_EQ(GetFHMNum(top), tools::kSampleAreas);
  for (int a = 0; a < tools::kSampleAreas; ++a) {
    u32 asize = 0;
    u32* area = GetFHMEntry(top, static_cast<u32>(b.size()), a, &asize);
    ASSERT_NE(area, nullptr) << a;
    // Two entries are the routes and the tables. An area without objects has a single entry, never
    // zero.
    EXPECT_EQ(GetFHMNum(area), a == 0 ? 2 : 1) << a;
  }
}

}  // namespace
