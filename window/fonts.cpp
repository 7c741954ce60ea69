/*
 * Registers process-wide Qt font substitutions so that the two Windows face names the form asks
 * for fall back to other spellings and then to the listed installed faces. It also builds fonts of
 * those two families at a given point size. The substitution table is global, so one call to
 * installFontFallbacks covers every font later made by family name.
 */
#include "fonts.h"

#include <QStringList>

namespace {

const QString song = QStringLiteral("宋体");
const QString kai = QStringLiteral("楷体_GB2312");

} // namespace

void installFontFallbacks()
{
    const QStringList ming{QStringLiteral("AR PL UMing CN"), QStringLiteral("AR PL UMing TW"),
                           QStringLiteral("WenQuanYi Zen Hei")};
    const QStringList kaiShu{QStringLiteral("AR PL UKai CN"), QStringLiteral("AR PL UKai TW"),
                             QStringLiteral("WenQuanYi Zen Hei")};

    // The Song name tries its Latin spellings first and then the Ming list. SimSun also gets the
    // Ming list, so a font asked for by that name alone falls back the same way.
    QFont::insertSubstitutions(song, QStringList{QStringLiteral("SimSun"), QStringLiteral("NSimSun")} + ming);
    QFont::insertSubstitutions(QStringLiteral("SimSun"), ming);
    // The Kai name tries its other spellings first and then the Kai list. KaiTi alone gets the Kai
    // list too.
    QFont::insertSubstitutions(kai, QStringList{QStringLiteral("KaiTi_GB2312"), QStringLiteral("KaiTi"),
                                                QStringLiteral("楷体")} + kaiShu);
    QFont::insertSubstitutions(QStringLiteral("KaiTi"), kaiShu);
}

QFont songFont(qreal points)
{
    QFont font(song);
    font.setPointSizeF(points);
    return font;
}

QFont kaiFont(qreal points)
{
    QFont font(kai);
    font.setPointSizeF(points);
    return font;
}
