/*
 * Runs raw VIFcodes through vif::describe and compares the whole text, covering named codes, an
 * unknown one and the separate layout used for UNPACK.
 */
#include "platform/vif/vifcode.h"

#include <gtest/gtest.h>

namespace {

TEST(VifCode, DescribeShowsTheCodeAndItsFields) {
  // Take 0x7c00c123: bit 0x10 of the command 0x7c means masked, NUM 0 reads as 256, and the
  // immediate 0xc123 splits into FLG 0x8000, USN 0x4000 and address 0x123. Bit 31 is the interrupt
  // flag, so 0xe2 is command 0x62 with "i" added. Command 0x63 has no format and prints "?".
  struct Case {
    uint32_t raw;
    const char* text;
  } cases[] = {
      {0x00000000, "0x00000000 NOP (cmd 0x00) num 0 imm 0x0000"},
      {0x81000404, "0x81000404 STCYCL (cmd 0x01) num 0 imm 0x0404 i"},
      {0x02000123, "0x02000123 OFFSET (cmd 0x02) num 0 imm 0x0123"},
      {0x06008000, "0x06008000 MSKPATH3 (cmd 0x06) num 0 imm 0x8000"},
      {0x14000010, "0x14000010 MSCAL (cmd 0x14) num 0 imm 0x0010"},
      {0x4a050010, "0x4a050010 MPG (cmd 0x4a) num 5 imm 0x0010"},
      {0x51000000, "0x51000000 DIRECTHL (cmd 0x51) num 0 imm 0x0000"},
      {0x08123456, "0x08123456 unknown (cmd 0x08) num 18 imm 0x3456"},
      // UNPACK: format, count (0 means 256), address, USN, FLG, mask, interrupt.
      {0x6c040384, "0x6c040384 UNPACK V4-32 num 4 addr 0x384"},
      {0x7c00c123, "0x7c00c123 UNPACK V4-32 num 256 addr 0x123 usn flg masked"},
      {0xe2014001, "0xe2014001 UNPACK S-8 num 1 addr 0x1 usn i"},
      {0x65020000, "0x65020000 UNPACK V2-16 num 2 addr 0x0"},
      {0x6a030000, "0x6a030000 UNPACK V3-8 num 3 addr 0x0"},
      {0x6f010000, "0x6f010000 UNPACK V4-5 num 1 addr 0x0"},
      {0x63010000, "0x63010000 UNPACK ? num 1 addr 0x0"},
  };
  for (const Case& c : cases) EXPECT_EQ(vif::describe(vif::VifCode{c.raw}), c.text);
}

}  // namespace
