/*
 * Runs a function on a new thread with its stack at a fixed console address and waits for its
 * result.
 */
#include "platform/host/game_thread.h"

#include <pthread.h>

#include <cstdio>

#include "platform/ee/memory.h"

namespace host {
namespace {

struct Start {
  const std::function<int()>* fn;
  int result;
};

thread_local bool t_game_thread = false;

void* thread_body(void* arg) {
  auto* s = static_cast<Start*>(arg);
  t_game_thread = true;
  s->result = (*s->fn)();
  t_game_thread = false;
  return nullptr;
}

}  // namespace

bool on_game_thread() { return t_game_thread; }

int run_on_game_thread(const std::function<int()>& fn) {
  // Must come first: the stack given to the thread lies in the address space mapped here.
  ee::map_address_space();
  // Lives on the caller's stack, which is sound because pthread_join() below waits until the
  // thread is done with it.
  Start s{&fn, 0};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  if (pthread_attr_setstack(&attr, reinterpret_cast<void*>(static_cast<uintptr_t>(ee::kStackBase)), ee::kStackSize) !=
      0) {
    ee::fatal("cannot place the game thread's stack at 0x%x", ee::kStackBase);
  }
  pthread_t th;
  if (pthread_create(&th, &attr, thread_body, &s) != 0) ee::fatal("cannot start the game thread");
  pthread_attr_destroy(&attr);
  pthread_join(th, nullptr);
  return s.result;
}

}  // namespace host
