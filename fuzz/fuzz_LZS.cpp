// Decodes arbitrary bytes as LZS data, with a limit and without, and encodes them.
// Input: a u16 limit, then the bytes. A limited decoding is the start of the complete one and
// stops within one item past the limit; the encoding of any bytes decodes back to them.
#include "FuzzCheck.h"

#include "codec/LZS.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    if (size < 2 || size > 1 << 20)
        return 0;
    const int limit = bytes[0] | bytes[1] << 8;
    const QByteArray data = FuzzSupport::view(bytes + 2, size - 2);

    // Copies: the decoder's buffer is overwritten by the next call.
    const QByteArray all = LZS::decompressAll(data);
    FUZZ_CHECK(all.size() <= LZS::maxDecodedSize(data.size()));
    const QByteArray whole = LZS::decompress(data, LZS::WHOLE_FILE);
    FUZZ_CHECK(whole == all.left(whole.size()));
    FUZZ_CHECK(whole.size() == all.size() || whole.size() >= LZS::WHOLE_FILE);

    const QByteArray limited = LZS::decompress(data, limit);
    FUZZ_CHECK(limited.size() <= qint64(limit) + 17);
    FUZZ_CHECK(limited == all.left(limited.size()));
    // It stops early only at the limit or at the end of the input.
    FUZZ_CHECK(limited.size() >= limit || limited.size() == all.size());
    // The copy taken above keeps its bytes through later calls.
    FUZZ_CHECK(LZS::decompress(data, 0).isEmpty());
    FUZZ_CHECK(limited == all.left(limited.size()));

    const QByteArray packed = LZS::compress(data);
    FUZZ_CHECK(packed.size() <= data.size() + data.size() / 8 + 1);
    FUZZ_CHECK(LZS::decompressAll(packed) == data);
    FUZZ_CHECK(LZS::decompress(packed, int(data.size())) == data);
    return 0;
}
