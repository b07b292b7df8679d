#include "SecureBytes.h"

namespace SecureBytes {

QByteArray unsharedCopy(const QByteArray &bytes)
{
    return QByteArray(bytes.constData(), bytes.size());
}

void wipe(QByteArray &bytes)
{
    if (!bytes.isEmpty() && bytes.isDetached()) {
        volatile char *p = bytes.data();
        for (qsizetype i = 0; i < bytes.size(); ++i)
            p[i] = 0;
    }
    bytes.clear();
}

std::shared_ptr<QByteArray> sharedCopy(const QByteArray &bytes)
{
    return std::shared_ptr<QByteArray>(new QByteArray(unsharedCopy(bytes)), [](QByteArray *copy) {
        wipe(*copy);
        delete copy;
    });
}

} // namespace SecureBytes
