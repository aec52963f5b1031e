/*
 * Runs a DNS listener on loopback port 53 that reads queries and never replies, inside a child
 * process's own user, mount and network namespaces, and lets the parent drive that child. The
 * parent checks namespacesAvailable(), relaunches this test binary with startChild() and collects
 * its output with waitForChild(). The child calls start(), then polls queryArrived() and drains
 * queriedNames(). The probe and the child launch share one flag list, so both run under the same
 * unshare options.
 */
#include "support/SilentNameServer.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <cerrno>
#include <cstring>

namespace silentdns {

namespace {
const QStringList kNamespaces{"--user", "--map-root-user", "--mount", "--net"};

// errno is read when this is called, so it must be called straight after the failing system call.
// It returns -1 so that start() can return it directly.
int failed(QString* error, const QString& what) {
    *error = what + ": " + QString::fromLocal8Bit(std::strerror(errno));
    return -1;
}
}  // namespace

int start(const QString& folder, QString* error) {
    // This datagram socket is only a handle for the interface ioctls. A fresh network namespace
    // starts with loopback down, so without this step nothing could bind to 127.0.0.1.
    const int control = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ifreq loopback{};
    std::strncpy(loopback.ifr_name, "lo", IFNAMSIZ - 1);
    if (control < 0 || ioctl(control, SIOCGIFFLAGS, &loopback) != 0)
        return failed(error, "no loopback");
    // The current flags are read first and IFF_UP is OR-ed in, so the interface's other flags are
    // kept.
    loopback.ifr_flags |= IFF_UP;
    const bool up = ioctl(control, SIOCSIFFLAGS, &loopback) == 0;
    close(control);
    if (!up) return failed(error, "loopback not brought up");
    const QString conf = folder + "/resolv.conf";
    QFile file(conf);
    // The options give the resolver five attempts of 30 s each, so a lookup keeps waiting on the
    // silent server instead of failing quickly.
    if (!file.open(QIODevice::WriteOnly) ||
        file.write("nameserver 127.0.0.1\noptions timeout:30 attempts:5\n") < 0) {
        *error = "resolv.conf not written";
        return -1;
    }
    file.close();
    // The bind mount replaces /etc/resolv.conf only in this process's mount namespace. It needs
    // the child's namespaces and root mapping to succeed.
    if (mount(conf.toLocal8Bit().constData(), "/etc/resolv.conf", nullptr, MS_BIND, nullptr) != 0)
        return failed(error, "resolv.conf not mounted");
    const int server = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Port 53 is a privileged port. Binding it works because the user namespace maps the child to
    // root.
    address.sin_port = htons(53);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (server < 0 || bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return failed(error, "name server not bound");
    return server;
}

bool queryArrived(int server) {
    pollfd fd{server, POLLIN, 0};
    return poll(&fd, 1, 0) == 1;
}

QStringList queriedNames(int server) {
    QStringList names;
    unsigned char packet[512];
    for (;;) {
        // MSG_DONTWAIT makes recv return -1 once the queue is empty, which ends the loop instead
        // of blocking. Each datagram is one query, and bytes past 512 are cut off.
        const ssize_t size = recv(server, packet, sizeof packet, MSG_DONTWAIT);
        if (size < 0) break;
        // The header is 12 bytes; the question's name follows as labels, each after its
        // length, up to a label of length 0.
        QStringList labels;
        ssize_t at = 12;
        // The loop stops at a zero-length label, at the end of the packet, or at a label that
        // would run past the bytes received. For "xn--fsqu00a.cn", offset 12 holds 11, so
        // "xn--fsqu00a" is taken and the offset moves to 24; offset 24 holds 2, so "cn" is taken
        // and the offset moves to 27, which holds 0.
        while (at < size && packet[at] != 0 && at + 1 + packet[at] <= size) {
            labels << QString::fromLatin1(reinterpret_cast<const char*>(packet) + at + 1,
                                          packet[at]);
            at += 1 + packet[at];
        }
        // A packet no longer than the header, or one whose name is empty, adds an empty string.
        names << labels.join('.');
    }
    return names;
}

bool namespacesAvailable() {
    QProcess probe;
    // Runs `unshare` with the namespace flags and `true`. A normal exit with code 0 within 60 s
    // shows that this machine allows such namespaces.
    probe.start("unshare", kNamespaces + QStringList{"true"});
    return probe.waitForFinished(60 * 1000) && probe.exitStatus() == QProcess::NormalExit &&
           probe.exitCode() == 0;
}

void startChild(QProcess& child, const char* variable, const QString& test) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child inherits the parent's environment plus `variable` set to "1", which marks the run
    // as the child.
    env.insert(variable, "1");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The gtest filter limits the relaunched binary to the one named test.
    child.start("unshare", kNamespaces + QStringList{QCoreApplication::applicationFilePath(),
                                                     "--gtest_filter=" + test});
}

QByteArray waitForChild(QProcess& child, int ms, bool* ended) {
    *ended = child.waitForFinished(ms);
    if (!*ended) {
        // When the wait times out, the child is killed and then waited for, so it is ended before
        // its output is read.
        child.kill();
        child.waitForFinished();
    }
    return child.readAll();
}

}  // namespace silentdns
