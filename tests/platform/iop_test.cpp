/*
 * Exercises the IOP side of the console: remote calls over SIF, DMA into IOP memory, and the
 * loading of modules and reboot images from a disc. The RPC test drives one echo server through
 * file-level buffers and counters, which its helper resets on registration. The module tests write
 * a disc folder of their own, insert it into the drive and remove it at the end; they differ in
 * whether a refusal is returned to the caller or stops the program.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/cdvd/cdvd.h"
#include "platform/console.h"
#include "platform/iop/iop.h"
#include "platform/iop/iopkernel.h"
#include "platform/iop/sif.h"
#include "tools/lib/disc_layout.h"

#include <unistd.h>

namespace {

iop::Iop& the_iop() { return *platform::console().iop; }

// A server that counts its calls and answers the word it was sent plus the
// function number.
int calls;
// The server record and its queue are registered by address, so they have static storage and
// outlive the function that registers them.
sceSifServeData serve_data;
sceSifQueueData queue;
// The reply is built in IOP memory and its address returned; the RPC layer copies it to the
// caller's receive buffer. Sending 100 to function 5 answers 105.
void* echo(unsigned int fno, void* data, int) {
  ++calls;
  auto* reply = static_cast<uint32_t*>(iop_mem(0x40000, 16));
  reply[0] = *static_cast<uint32_t*>(data) + fno;
  return reply;
}

void register_echo(uint32_t id) {
  calls = 0;
  sceSifRegisterRpc(&serve_data, id, &echo, iop_mem(0x41000, 256), 256, nullptr, nullptr, &queue);
}

// DMA moves whole quadwords, hence the 16-byte alignment and the four words.
alignas(16) uint32_t send_buf[4];
alignas(16) uint32_t recv_buf[4];
sceSifClientData client;

TEST(SifRpc, WaitCallsAnswerAtOnceNoWaitCallsAtTheirStatusCheck) {
  // Binding before the server exists does not fail; it leaves serve at zero. The caller is
  // expected to bind again until it is set.
  sceSifBindRpc(&client, 0x777, 0);
  EXPECT_EQ(client.serve, 0u) << "no server yet";
  register_echo(0x777);
  sceSifBindRpc(&client, 0x777, 0);
  ASSERT_NE(client.serve, 0u);

  send_buf[0] = 100;
  sceSifCallRpc(&client, 5, 0, send_buf, 16, recv_buf, 16, nullptr, nullptr);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(recv_buf[0], 105u);
  EXPECT_EQ(sceSifCheckStatRpc(&client.rpcd), 0);

  // Three frames of a no-wait call issued at the end of the frame and
  // waited for at the top of the next.
  for (uint32_t frame = 0; frame < 3; ++frame) {
    send_buf[0] = frame * 10;
    recv_buf[0] = 0;
    // The call only captures its data; the server runs inside the first status check. That check
    // still answers 1 (busy) although the reply has arrived, and the next answers 0. In frame 2
    // the word 20 goes out, calls rises from 3 to 4 and 21 comes back.
    sceSifCallRpc(&client, 1, SIF_RPCM_NOWAIT, send_buf, 16, recv_buf, 16, nullptr, nullptr);
    send_buf[0] = 999;  // the send data went over with the call
    EXPECT_EQ(calls, 1 + static_cast<int>(frame));
    EXPECT_EQ(recv_buf[0], 0u);
    EXPECT_EQ(sceSifCheckStatRpc(&client.rpcd), 1);
    EXPECT_EQ(recv_buf[0], frame * 10 + 1);
    EXPECT_EQ(sceSifCheckStatRpc(&client.rpcd), 0);
    EXPECT_EQ(calls, 2 + static_cast<int>(frame));
  }
}

TEST(SifDma, CopiesIntoIopMemoryAndReportsDone) {
  alignas(16) static uint8_t src[64];
  for (int i = 0; i < 64; ++i) src[i] = static_cast<uint8_t>(i + 1);
  // Two transfers in one request, each half of src to a place of its own, so that a mistake in
  // stepping through the list shows. Each entry is source, destination, size and mode.
  sceSifDmaData d[2] = {{ee_addr(src), 0x50000, 32, 0}, {ee_addr(src + 32), 0x60000, 32, 0}};
  const unsigned int id = sceSifSetDma(d, 2);
  EXPECT_NE(id, 0u);
  // A negative status means the transfer has ended.
  EXPECT_LT(sceSifDmaStat(id), 0);
  EXPECT_EQ(std::memcmp(iop_mem(0x50000, 32), src, 32), 0);
  EXPECT_EQ(std::memcmp(iop_mem(0x60000, 32), src + 32, 32), 0);
}

int started;
int start_fixture(int, char**) {
  ++started;
  return 0;
}

TEST(IopModules, TheLoaderStartsRegisteredModulesAndRefusesOtherFiles) {
  // The process id keeps runs that go on side by side out of each other's folders.
  const std::string disc = "/tmp/pw_iop_" + std::to_string(getpid());
  ASSERT_TRUE(tools::write_iop_modules(disc));
  // A module file here is text: the mark IRX and then the name under which the module was
  // registered. The archive written below starts four bytes in, with "PWTE", and so lacks the
  // mark.
  const std::string mod = "IRX PWTEST\n";
  ASSERT_TRUE(tools::write_file(disc + "/PIRWEN2/M/TEST.IRX", mod.data(), mod.size()));
  ASSERT_TRUE(tools::write_file(disc + "/PIRWEN2/PWDATA.BIN", mod.data() + 4, 4));
  platform::console().cdvd->insert(disc);
  iop::register_module("PWTEST", &start_fixture);
  started = 0;
  EXPECT_EQ(sceSifRebootIop("cdrom0:\\PIRWEN2\\M\\IOPRP213.IMG;1"), 1);
  EXPECT_GE(sceSifLoadModule("cdrom0:\\PIRWEN2\\M\\SIFCMD.IRX;1", 0, nullptr), 0);
  EXPECT_EQ(started, 0);
  EXPECT_GE(sceSifLoadModule("cdrom0:\\PIRWEN2\\M\\TEST.IRX;1", 0, nullptr), 0);
  EXPECT_EQ(started, 1);
  EXPECT_LT(sceSifLoadModule("cdrom0:\\PIRWEN2\\M\\NONE.IRX;1", 0, nullptr), 0);
  // The archive is no module.
  EXPECT_EQ(sceSifLoadModule("cdrom0:\\PIRWEN2\\PWDATA.BIN;1", 0, nullptr), -SCE_EVERSIONMISS);
  // Two failures are injected, so the first two loads are refused and the third succeeds with
  // nothing else changed.
  the_iop().fail_module("SIFCMD", 2);
  EXPECT_EQ(sceSifLoadModule("cdrom0:\\PIRWEN2\\M\\SIFCMD.IRX;1", 0, nullptr), -SCE_ECALLMISS);
  EXPECT_EQ(sceSifLoadModule("cdrom0:\\PIRWEN2\\M\\SIFCMD.IRX;1", 0, nullptr), -SCE_ECALLMISS);
  EXPECT_GE(sceSifLoadModule("cdrom0:\\PIRWEN2\\M\\SIFCMD.IRX;1", 0, nullptr), 0);
  // A reboot forgets modules and servers and clears the memory.
  EXPECT_EQ(sceSifRebootIop("cdrom0:\\PIRWEN2\\M\\IOPRP213.IMG;1"), 1);
  EXPECT_TRUE(the_iop().loaded().empty());
  EXPECT_EQ(sceSifRebootIop("cdrom0:\\PIRWEN2\\M\\NONE.IMG;1"), 0);
  EXPECT_EQ(std::system(("rm -rf '" + disc + "'").c_str()), 0);
}

// What is on a read-only disc does not change: a load or reboot refused for
// it and asked for again in a row stops the program, where the boot would
// retry for ever. Injected failures pass.
TEST(IopModules, AFaultOfTheDiscMetTwiceInARowStopsTheProgram) {
  // The fast style forks at the fatal statement, so the child inherits the refusals counted so
  // far. The parent's own state is untouched by the child's end, and the loop can go on.
  GTEST_FLAG_SET(death_test_style, "fast");
  const std::string disc = "/tmp/pw_iop2_" + std::to_string(getpid());
  ASSERT_TRUE(tools::write_iop_modules(disc));
  ASSERT_TRUE(tools::write_file(disc + "/PIRWEN2/M/CUT.IRX", "IRX", 3));
  const std::string other = "IRX OTHER\n";
  ASSERT_TRUE(tools::write_file(disc + "/PIRWEN2/M/OTHER.IRX", other.data(), other.size()));
  ASSERT_TRUE(tools::write_file(disc + "/PIRWEN2/M/BIG.IRX", "IRX BIG\n", 8));
  // Stretches the eight bytes written to 3 << 20 = 3145728, the size the message names, without
  // writing the rest.
  ASSERT_EQ(truncate((disc + "/PIRWEN2/M/BIG.IRX").c_str(), 3 << 20), 0);
  platform::console().cdvd->insert(disc);
  const struct {
    const char* path;
    int code;
    const char* says;
  } cases[] = {
      {"cdrom0:\\PIRWEN2\\M\\NONE.IRX;1", -ENOENT, "NONE.IRX;1: no such module file, and trying again"},
      {"cdrom0:\\PIRWEN2\\M\\CUT.IRX;1", -SCE_EVERSIONMISS, "CUT.IRX;1: not a module file"},
      {"cdrom0:\\PIRWEN2\\M\\OTHER.IRX;1", -SCE_ECALLMISS, "names module \"OTHER\", which this IOP does not have"},
      {"cdrom0:\\PIRWEN2\\M\\BIG.IRX;1", -ENOMEM, "BIG.IRX;1: the module file of 3145728 bytes is larger than"},
  };
  // The good load in between breaks the run: the second refusal counts as a first again and
  // returns its code. Only the third attempt, directly after a refusal of the same path, stops the
  // program.
  for (const auto& c : cases) {
    EXPECT_EQ(sceSifLoadModule(c.path, 0, nullptr), c.code) << c.path;
    EXPECT_GE(sceSifLoadModule("cdrom0:\\PIRWEN2\\M\\SIFCMD.IRX;1", 0, nullptr), 0) << "a load between";
    EXPECT_EQ(sceSifLoadModule(c.path, 0, nullptr), c.code) << c.path;
    EXPECT_DEATH(sceSifLoadModule(c.path, 0, nullptr), std::string("disc \".*\": cdrom0:.*") + c.says) << c.path;
  }
  // Three injected failures in a row, one more than a fault of the disc would survive.
  the_iop().fail_module("SIFCMD", 3);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(sceSifLoadModule("cdrom0:\\PIRWEN2\\M\\SIFCMD.IRX;1", 0, nullptr), -SCE_ECALLMISS);
  EXPECT_GE(sceSifLoadModule("cdrom0:\\PIRWEN2\\M\\SIFCMD.IRX;1", 0, nullptr), 0);
  EXPECT_EQ(sceSifRebootIop("cdrom0:\\PIRWEN2\\M\\NONE.IMG;1"), 0);
  EXPECT_DEATH(sceSifRebootIop("cdrom0:\\PIRWEN2\\M\\NONE.IMG;1"),
               "NONE.IMG;1: no such IOP replacement image, and trying again cannot succeed");
  EXPECT_EQ(std::system(("rm -rf '" + disc + "'").c_str()), 0);
}

}  // namespace
