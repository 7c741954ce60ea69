#include "channelcount.h"

#include <QLocale>

bool channelCountOutOfRange(const QString &text)
{
    bool ok = false;
    const double count = QLocale().toDouble(text, &ok);
    return ok && (count > 50 || count < 1);
}
