#include "reportfont.h"

#include <QFontDatabase>
#include <QStringList>

QFont reportFont()
{
    // Both come with the program's dependencies (fonts-wqy-zenhei,
    // fonts-arphic-uming) and embed whole in the PDF.
    static const QStringList candidates{QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("AR PL UMing CN")};
    const QStringList families = QFontDatabase::families();
    for (const QString &family : candidates)
        if (families.contains(family))
            return QFont(family);
    return QFont();
}
