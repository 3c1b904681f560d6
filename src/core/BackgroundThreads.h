#pragma once
// The threads that may outlive what started them and talk to the database (a watch round, a long
// work a clerk stopped, a stop sent for a lost session, the question whether the server is still at
// a statement): each counted while it runs, so that the
// program, before it unloads what they run on (the database driver, the application), lets them
// end first, within a bound.

#include <QDeadlineTimer>

namespace BackgroundThreads {

// Counts its thread while it lives: made by the starter before the thread starts (so that a wait
// right after the start finds it) and moved into the thread's body, which lets it go as it ends:
//   std::thread([running = std::make_unique<BackgroundThreads::Running>()]() mutable {
//     const auto held = std::move(running);
//     ...
//   }).detach();
class Running {
public:
  Running();
  ~Running();
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;
};

// Waits until none of them runs, at most until `deadline`: false when some still run then.
bool waitAll(QDeadlineTimer deadline);

}  // namespace BackgroundThreads
