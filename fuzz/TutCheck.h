#pragma once

#include "FuzzSupport.h"

#include "data/Config.h"
#include "model/TutData.h"

#include <QSet>

namespace TutCheck {

// Every entry's text form compiles back to the entry's bytes, in both character modes; sounds
// are summed up without being changed. Entries that share their bytes are checked once.
inline void textFormsReadBack(TutData &tut)
{
    for (bool jp : {false, true}) {
        Config::setValue(QLatin1String(Config::jp_txt), jp);
        QSet<QByteArray> seen;
        for (int i = 0; i < tut.size(); ++i) {
            const QByteArray bytes = tut.data(i);
            if (seen.contains(bytes))
                continue;
            seen.insert(bytes);
            const QString text = tut.parseScript(i);
            if (!tut.isTut(i))
                continue;
            tut.parseText(i, text);
            FUZZ_CHECK(tut.data(i) == bytes);
        }
    }
    Config::setValue(QLatin1String(Config::jp_txt), false);
}

} // namespace TutCheck
