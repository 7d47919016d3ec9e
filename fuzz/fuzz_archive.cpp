// The archive container: any bytes are read or refused; what is read writes back and reads back equal.
#include "FuzzSupport.h"
#include "platform/archive/Archive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto a = archive::Archive::fromBytes(fuzzsupport::bytesOf(data, size));
    if (!a)
        return 0;
    for (int i = 0; i < a->count(); ++i)
        (void)a->extract(a->entryName(i));
    const QByteArray again = a->toBytes();
    if (again.isEmpty())
        abort();
    const auto b = archive::Archive::fromBytes(again);
    if (!b || b->entries() != a->entries())
        abort();
    return 0;
}
