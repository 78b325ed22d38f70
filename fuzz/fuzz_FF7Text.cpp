// The game text codec, both ways and in both character modes. Arbitrary bytes decode to an editable
// form that encodes back to the same bytes; the same input taken as UTF-8 text encodes to bytes whose
// editable form encodes to those bytes again. Bytes holding a western "{" are left out of both checks:
// that character may spell a tag with what follows it.
#include "FuzzCheck.h"

#include "codec/FF7Text.h"

#include <QRegularExpression>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    if (size > 1 << 16)
        return 0;
    const QByteArray raw = FuzzSupport::view(bytes, size);
    const QString typed = QString::fromUtf8(raw);
    static const QRegularExpression anything(QStringLiteral("."));
    for (bool jp : {false, true}) {
        FF7Text::setJapaneseDefault(jp);

        const FF7Text text(raw);
        FUZZ_CHECK(!text.getData().contains(char(0xFF)) && raw.startsWith(text.getData()));
        text.getText(true);
        FUZZ_CHECK(text.getShortText().size() <= 73);
        text.search(anything);
        const QString editable = text.getText(false);
        if (jp || !text.getData().contains(char(0x5B)))
            FUZZ_CHECK(FF7Text(editable).getData() == text.getData());

        const FF7Text encoded(typed);
        FUZZ_CHECK(!encoded.getData().contains(char(0xFF)));
        // Characters without a code are left out, so a typed "{" may meet what spells a tag.
        if (jp || !encoded.getData().contains(char(0x5B)))
            FUZZ_CHECK(FF7Text(encoded.getText(false)).getData() == encoded.getData());
    }
    FF7Text::setJapaneseDefault(false);
    return 0;
}
