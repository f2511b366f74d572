/*
 * Carries data and calls between the main processor and IOP code by plain copies and direct
 * function calls. A server registers its buffer and function under an id; a client binds to that
 * id, and a call copies the send data into the server's buffer, runs the function and copies the
 * reply back. No-wait calls sit in the IOP's pending list between the copy and the run, until a
 * status check serves them. Bad ranges and calls on unbound clients are fatal.
 */
#include "platform/iop/sif.h"

#include <algorithm>
#include <cstring>

#include "platform/console.h"
#include "platform/iop/iop.h"

namespace {

iop::Iop& the_iop() { return *platform::console().iop; }

void* ee_range(uint32_t addr, uint32_t size, const char* what) {
  // The check leaves out the top four address bits, though ee_ptr gets the whole address. A size
  // of 0 is checked as one byte, so the address must be valid even then.
  if (!ee::valid_range(addr & 0x0fffffffu, size ? size : 1)) {
    ee::fatal("%s: %u bytes at main-memory address 0x%08x lie outside the console's memory", what, size, addr);
  }
  return ee_ptr<void>(addr);
}

// Serves one call: the send data are in the server's buffer already.
void serve(sceSifClientData* cd, uint32_t fno, int ssize, uint32_t recv, int rsize) {
  sceSifServeData* sd = the_iop().find_server(cd->serve);
  if (!sd) ee::fatal("SIF RPC: the server 0x%x of a bound client is gone", cd->serve);
  void* reply = sd->func(fno, sd->buff, ssize);
  // With no reply wanted, the server may return null.
  if (rsize > 0) {
    if (!reply || !the_iop().contains(reply, static_cast<uint32_t>(rsize))) {
      ee::fatal("SIF RPC: server 0x%x function %u answered %d bytes outside IOP memory", cd->serve, fno, rsize);
    }
    std::memcpy(ee_range(recv, static_cast<uint32_t>(rsize), "SIF RPC reply"), reply, static_cast<size_t>(rsize));
  }
  // Runs last, so the callback finds the reply in place. The call is not in the pending list by
  // then, so the callback may start a new one on this client.
  if (cd->end_function) cd->end_function(cd->end_param.get());
}

}  // namespace

// Copies the entries in order. An empty list still uses up an id.
unsigned int sceSifSetDma(sceSifDmaData* sdd, int len) {
  auto& iop = the_iop();
  for (int i = 0; i < len; ++i) {
    const auto& d = sdd[i];
    const void* src = ee_range(d.data, d.size, "SIF DMA");
    std::memcpy(iop.mem(d.addr, d.size), src, d.size);
  }
  return iop.next_dma_id();
}

// Transfers end inside sceSifSetDma: every id reads as finished.
int sceSifDmaStat(unsigned int) { return -1; }

int sceSifBindRpc(sceSifClientData* cd, unsigned int id, unsigned int) {
  std::memset(cd, 0, sizeof *cd);
  cd->command = id;
  // A missing server is no error: the result is 0 either way and serve stays 0, so the caller has
  // to look at serve to learn whether the bind took.
  if (the_iop().find_server(id)) cd->serve = id;
  return 0;
}

int sceSifCallRpc(sceSifClientData* cd, unsigned int fno, unsigned int mode, void* send, int ssize, void* recv,
                  int rsize, sceSifEndFunc end_func, void* end_param) {
  auto& iop = the_iop();
  if (!cd->serve) ee::fatal("SIF RPC: call %u on a client that is not bound", fno);
  auto& pend = iop.pending();
  // Tested before the send data are copied, so that a call in flight does not lose its input.
  if (std::any_of(pend.begin(), pend.end(), [&](const auto& p) { return p.client == cd; })) {
    ee::fatal("SIF RPC: call %u on client 0x%x while its previous no-wait call is still running", fno, cd->command);
  }
  sceSifServeData* sd = iop.find_server(cd->serve);
  if (!sd) ee::fatal("SIF RPC: no server 0x%x", cd->serve);
  if (ssize < 0 || ssize > sd->size) {
    ee::fatal("SIF RPC: call %u sends %d bytes to server 0x%x, whose buffer holds %d", fno, ssize, cd->serve, sd->size);
  }
  if (ssize > 0) std::memcpy(sd->buff, ee_range(ee_addr(send), static_cast<uint32_t>(ssize), "SIF RPC send"), ssize);
  const uint32_t recv_addr = recv ? ee_addr(recv) : 0;
  cd->buff = recv_addr;
  cd->end_function = reinterpret_cast<void (*)(void*)>(end_func);
  cd->end_param = end_param;
  // From here a no-wait call needs only the pending entry, as the send data are in the server's
  // buffer and the client holds the callback.
  if (mode & SIF_RPCM_NOWAIT) {
    pend.push_back({cd, fno, recv_addr, rsize, ssize});
    return 0;
  }
  serve(cd, fno, ssize, recv_addr, rsize);
  return 0;
}

int sceSifCheckStatRpc(sceSifRpcData* rd) {
  // rd is the rpcd member at the start of the client, so the cast leads back to the whole client.
  auto* cd = reinterpret_cast<sceSifClientData*>(rd);
  auto& pend = the_iop().pending();
  const auto it = std::find_if(pend.begin(), pend.end(), [&](const auto& p) { return p.client == cd; });
  if (it == pend.end()) return 0;
  // Copied and erased before serving: the callback may add a call to the list, which could move
  // its entries.
  const auto call = *it;
  pend.erase(it);
  serve(cd, call.fno, call.send_size, call.recv, call.recv_size);
  return 1;
}

void sceSifSetRpcQueue(sceSifQueueData* qd, int) {
  qd->key = 0;
  qd->active = 1;
}

void sceSifRegisterRpc(sceSifServeData* sd, unsigned int id, sceSifRpcFunc func, void* buff, int size,
                       sceSifRpcFunc cfunc, void* cbuff, sceSifQueueData* qd) {
  auto& iop = the_iop();
  // A negative size turns into a huge unsigned one and fails here as well.
  if (!iop.contains(buff, static_cast<uint32_t>(size))) {
    ee::fatal("SIF RPC: the buffer of server 0x%x is not in IOP memory", id);
  }
  sd->command = id;
  sd->func = func;
  sd->buff = buff;
  sd->size = size;
  sd->cfunc = cfunc;
  sd->cbuff = cbuff;
  sd->base = qd;
  // The IOP keeps the pointer, not a copy, so sd must stay alive until the IOP is reset.
  iop.add_server(sd);
}
