#pragma once
// The threads of the app's own objects that are alive now, by the name the system shows for
// them: its workers ("picture decoder", "speech", "reply parser"), the user defaults' writer,
// Qt's thread of an access manager's connections and the push client's network thread ("push
// network"). Once the application has ended (Application::end) there are none: drive runs
// report it as they end, and the tests of how a process ends check it from an exit handler,
// so it uses no Qt.

#include <string>
#include <vector>

namespace platform {

std::vector<std::string> threadsOfOursAlive();

// Those still alive once the ones on their way out have gone, waiting at most `patienceMs`:
// a thread that was stopped and waited for may still be a moment in the system's own end of
// it (Qt's wait returns when the thread's work is done, before the system thread exits).
std::vector<std::string> threadsOfOursLeft(int patienceMs);

}  // namespace platform
