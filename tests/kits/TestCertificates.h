#pragma once
// Certificates of the test's own, made with the openssl tool in a folder of its own: a CA the
// client trusts ("ca.pem"), the broker's certificate and key signed by it for 127.0.0.1 (and
// localhost), one signed by it for another host name, and one for 127.0.0.1 signed by a CA
// the client does not trust. Valid for ten years from the moment they are made.

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class TestCertificates {
  public:
    struct Pair {
        QString certFile;
        QString keyFile;
    };

    // Makes them all; false (with the tool's output in `error`) when one could not be made.
    bool make(QString* error) {
        if (!dir_.isValid()) return fail(error, "no folder for the certificates");
        return makeCa("ca", "Courier test CA", error) &&
               makeCa("other-ca", "Some other CA", error) &&
               makeSigned("broker", "ca", "127.0.0.1", "IP:127.0.0.1,DNS:localhost", error) &&
               makeSigned("elsewhere", "ca", "broker.elsewhere.test", "DNS:broker.elsewhere.test",
                          error) &&
               makeSigned("stranger", "other-ca", "127.0.0.1", "IP:127.0.0.1,DNS:localhost", error);
    }

    QString caFile() const { return path("ca.pem"); }
    Pair trusted() const { return pair("broker"); }              // for 127.0.0.1, our CA
    Pair forAnotherHost() const { return pair("elsewhere"); }    // our CA, another name
    Pair signedByAnotherCa() const { return pair("stranger"); }  // 127.0.0.1, another CA
    QString otherCaFile() const { return path("other-ca.pem"); }
    QString folder() const { return dir_.path(); }

  private:
    QString path(const QString& name) const { return dir_.filePath(name); }
    Pair pair(const QString& name) const { return {path(name + ".pem"), path(name + ".key")}; }

    static bool fail(QString* error, const QString& why) {
        if (error) *error = why;
        return false;
    }
    bool run(const QStringList& args, QString* error) {
        QProcess tool;
        tool.setProcessChannelMode(QProcess::MergedChannels);
        tool.start("openssl", args);
        if (!tool.waitForStarted(120000)) return fail(error, "cannot start openssl");
        const bool done = tool.waitForFinished(120000);
        if (!done || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
            return fail(
                error, "openssl " + args.join(' ') + ": " + QString::fromLocal8Bit(tool.readAll()));
        return true;
    }
    bool makeCa(const QString& name, const QString& commonName, QString* error) {
        return run(
            {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
             "-keyout", path(name + ".key"), "-out", path(name + ".pem"), "-days", "3650", "-subj",
             "/CN=" + commonName, "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
             "keyUsage=critical,keyCertSign,cRLSign"},
            error);
    }
    bool makeSigned(const QString& name, const QString& ca, const QString& commonName,
                    const QString& altNames, QString* error) {
        const QString extensions = path(name + ".ext");
        QFile file(extensions);
        if (!file.open(QIODevice::WriteOnly)) return fail(error, "cannot write " + extensions);
        file.write(("subjectAltName=" + altNames +
                    "\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n")
                       .toUtf8());
        file.close();
        return run({"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                    "-keyout", path(name + ".key"), "-out", path(name + ".csr"), "-subj",
                    "/CN=" + commonName},
                   error) &&
               run({"x509", "-req", "-in", path(name + ".csr"), "-CA", path(ca + ".pem"), "-CAkey",
                    path(ca + ".key"), "-CAcreateserial", "-out", path(name + ".pem"), "-days",
                    "3650", "-extfile", extensions},
                   error);
    }

    QTemporaryDir dir_;
};
