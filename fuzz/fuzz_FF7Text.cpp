// Decodes arbitrary bytes in both character modes and checks that the editable form reads back
// as the same bytes (outside a western "{" byte, which may spell a tag with what follows).
#include "data/AppPath.h"
#include "data/Config.h"
#include "model/FF7Text.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    static QTemporaryDir settingsDir;
    static const bool ready = [] {
        AppPath::setDirForTests(settingsDir.path());
        Config::set();
        return true;
    }();
    (void)ready;

    const QByteArray raw = QByteArray::fromRawData(reinterpret_cast<const char *>(bytes), qsizetype(size));
    for (bool jp : {false, true}) {
        Config::setValue(QStringLiteral("jp_txt"), jp);
        const FF7Text text(raw);
        text.getText(true);
        text.getShortText();
        const QString editable = text.getText(false);
        if (!jp && text.getData().contains(char(0x5B)))
            continue;
        if (FF7Text(editable).getData() != text.getData())
            abort();
    }
    return 0;
}
