/*
 * Says why a file cannot serve as a CA bundle, or gives an empty text when OpenSSL can load it
 * into a certificate store.
 */
#include "platform/push/CaFile.h"

#include <openssl/err.h>
#include <openssl/x509_vfy.h>

#include <QFile>

#include "platform/store/ReadableFile.h"

namespace platform {

QString CaFile::problem(const QString& path) {
    const QString unreadable = ReadableFile::problem(path);
    if (!unreadable.isEmpty()) return unreadable;
    X509_STORE* store = X509_STORE_new();
    if (!store) return QStringLiteral("out of memory");
    // Clearing first makes ERR_get_error below report this load's error, not an earlier one.
    ERR_clear_error();
    const QByteArray name = QFile::encodeName(path);
    const bool loaded = X509_STORE_load_file(store, name.constData()) == 1;
    X509_STORE_free(store);
    if (loaded) return QString();
    const unsigned long error = ERR_get_error();
    ERR_clear_error();
    // An empty error queue gives the placeholder reason.
    const char* reason = error ? ERR_reason_error_string(error) : nullptr;
    return QStringLiteral("it holds no certificate that can be read (%1)")
        .arg(reason ? QString::fromUtf8(reason) : QStringLiteral("no reason given"));
}

}  // namespace platform
