// Bytes read back from the user defaults as keyed archives of order records. Half of the
// inputs are taken as an archive's body behind a valid header, so that the fuzzer gets
// past the checksum and into the object reader.
#include <QByteArray>
#include <QVariantList>
#include <array>

#include "core/records/OrderArchive.h"

namespace {

quint32 crc32(const QByteArray& body) {
    static const auto table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    quint32 c = 0xFFFFFFFFu;
    for (const char byte : body) c = table[(c ^ quint8(byte)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void putU32(QByteArray& out, quint32 v) {
    for (int i = 0; i < 4; ++i) out.append(char((v >> (8 * i)) & 0xFF));
}

QByteArray withHeader(const QByteArray& body) {
    QByteArray out("CKAR");
    out.append(char(1));
    putU32(out, quint32(body.size()));
    putU32(out, crc32(body));
    return out + body;
}

void readBack(const QByteArray& bytes) {
    if (auto order = OrderArchive::unarchiveOrder(bytes)) {
        // What reads back must archive and read back again.
        if (!OrderArchive::unarchiveOrder(OrderArchive::archivedData(*order))) __builtin_trap();
    }
    if (auto detail = OrderArchive::unarchiveOrderDetail(bytes)) {
        if (!OrderArchive::unarchiveOrderDetail(OrderArchive::archivedData(*detail)))
            __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const QByteArray rest(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    const QByteArray bytes = (data[0] & 1) ? withHeader(rest) : rest;
    readBack(bytes);
    (void)OrderArchive::unarchiveOrders(
        QVariantList{bytes, QByteArray(), bytes.left(bytes.size() / 2)});
    return 0;
}
