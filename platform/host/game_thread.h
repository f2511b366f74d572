// The game runs on a thread whose stack lies in main memory, so that a packet
// or record built on the stack has a 32-bit console address.
#pragma once

#include <functional>

namespace host {

// Maps the address space if needed, runs fn on the game thread and returns its
// result once it ends.
int run_on_game_thread(const std::function<int()>& fn);

// True while the caller is the game thread.
bool on_game_thread();

}  // namespace host
