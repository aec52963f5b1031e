/*
 * Lists the process's threads by reading each /proc/self/task/<tid>/comm and keeping those whose
 * name matches an entry of kOurThreads, and can poll that list until it empties or the patience
 * runs out.
 */
#include "platform/app/ThreadCensus.h"

#include <dirent.h>

#include <time.h>

#include <cstdio>
#include <cstring>

namespace platform {

namespace {
// At most 15 bytes each, as the system keeps a thread's name.
const char* const kOurThreads[] = {"picture decoder", "speech",          "reply parser",
                                   "user defaults",   "QNetworkAccessM", "push network"};
}  // namespace

std::vector<std::string> threadsOfOursAlive() {
    std::vector<std::string> alive;
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks) return alive;
    while (const dirent* entry = readdir(tasks)) {
        // Skips "." and "..".
        if (entry->d_name[0] == '.') continue;
        char path[300];
        std::snprintf(path, sizeof path, "/proc/self/task/%s/comm", entry->d_name);
        FILE* file = std::fopen(path, "r");
        if (!file) continue;
        char name[32] = {};
        // comm ends in a newline, which is cut so the name compares equal.
        if (std::fgets(name, sizeof name, file)) name[std::strcspn(name, "\n")] = 0;
        std::fclose(file);
        for (const char* ours : kOurThreads)
            if (std::strcmp(name, ours) == 0) alive.emplace_back(name);
    }
    closedir(tasks);
    return alive;
}

std::vector<std::string> threadsOfOursLeft(int patienceMs) {
    std::vector<std::string> alive = threadsOfOursAlive();
    // Polls every 10 ms: with patienceMs 25 it sleeps at waited 0, 10 and 20, about 30 ms in all,
    // before it gives up.
    for (int waited = 0; !alive.empty() && waited < patienceMs; waited += 10) {
        const timespec pause{0, 10 * 1000 * 1000};
        nanosleep(&pause, nullptr);
        alive = threadsOfOursAlive();
    }
    return alive;
}

}  // namespace platform
