// The district list reader fed with arbitrary property-list bytes.
#include <QByteArray>

#include "application/DistrictList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const DistrictList list = DistrictList::fromXml(bytes);
    (void)list.toDictionary();
    return 0;
}
