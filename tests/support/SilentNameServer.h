#pragma once
// A name server that takes every query and never answers (it notes the names asked for), for a test
// that runs as a child in namespaces of its own (user, mount, network: `unshare --user
// --map-root-user --mount --net`): the child's loopback is brought up, the server listens on its
// port 53, and /etc/resolv.conf is replaced, in the child's view only, by one that names it and
// allows five tries of 30 s. Nothing leaves the machine.
#include <QString>
#include <QStringList>

class QProcess;

namespace silentdns {

// In the child: sets everything up; the server's socket, or -1 with `error`.
int start(const QString& folder, QString* error);
// A query has come to the server (a lookup is going on).
bool queryArrived(int server);
// The names of the queries that have come to the server since the last call, as they were
// sent ("xn--fsqu00a.cn"); each query is taken off the server's socket.
QStringList queriedNames(int server);

// In the parent: whether this machine lets a process make such namespaces.
bool namespacesAvailable();
// Starts this test program again as a child in such namespaces, with only `test` and the
// environment variable `variable` set (output and errors merged).
void startChild(QProcess& child, const char* variable, const QString& test);
// Waits for `child` to end, at most `ms`, else ends it; its output since the last read, and
// whether it ended by itself in `ended`.
QByteArray waitForChild(QProcess& child, int ms, bool* ended);

}  // namespace silentdns
