#include "language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

struct Text
{
    Q_DECLARE_TR_FUNCTIONS(Language)
};

const QString optionName = QStringLiteral("lang");

std::optional<Language> languageNamed(const QString &value)
{
    if (value == QLatin1String("zh"))
        return Language::Chinese;
    if (value == QLatin1String("en"))
        return Language::English;
    return std::nullopt;
}

QTranslator &english()
{
    static QTranslator translator;
    return translator;
}

QTranslator &qtOwnChinese()
{
    static QTranslator translator;
    return translator;
}

} // namespace

Language systemLanguage(const QStringList &uiLanguages)
{
    if (uiLanguages.isEmpty())
        return Language::Chinese;
    // "C", "POSIX" and names of no language read as QLocale::C.
    switch (QLocale(uiLanguages.first()).language()) {
    case QLocale::AnyLanguage:
    case QLocale::C:
    case QLocale::Chinese:
        return Language::Chinese;
    default:
        return Language::English;
    }
}

LanguageChoice chooseLanguage(const QStringList &arguments, const QStringList &uiLanguages)
{
    const QString spelled = QStringLiteral("--") + optionName;
    const QString joined = spelled + QLatin1Char('=');
    std::optional<QString> given;
    // The first argument is the program.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (argument == QLatin1String("--"))
            break;
        if (argument == spelled)
            given = i + 1 < arguments.size() ? arguments[++i] : QString();
        else if (argument.startsWith(joined))
            given = argument.mid(joined.size());
    }
    LanguageChoice choice{systemLanguage(uiLanguages), std::nullopt};
    if (!given)
        return choice;
    if (const std::optional<Language> named = languageNamed(*given))
        choice.language = *named;
    else
        choice.badValue = *given;
    return choice;
}

bool useLanguage(Language language)
{
    QTranslator &translator = english();
    QTranslator &qt = qtOwnChinese();
    QCoreApplication::removeTranslator(&translator);
    QCoreApplication::removeTranslator(&qt);
    if (language == Language::Chinese) {
        // Qt's own words (OK, Yes, No, the file dialog's) are English unless
        // its translation is installed; without it they stay so.
        if (qt.isEmpty())
            qt.load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
        if (!qt.isEmpty())
            QCoreApplication::installTranslator(&qt);
        return true;
    }
    if (translator.isEmpty() && !translator.load(QStringLiteral(":/i18n/qv27_en.qm")))
        return false;
    return QCoreApplication::installTranslator(&translator);
}

QString badLanguageMessage(const QString &value)
{
    if (value.isEmpty())
        return Text::tr("--lang 须为 zh（中文）或 en（英文）");
    return Text::tr("--lang 须为 zh（中文）或 en（英文），不能是“%1”").arg(value);
}

QCommandLineOption languageOption()
{
    return QCommandLineOption(optionName, Text::tr("文字的语言：zh（中文）或 en（英文）；不给出时随系统语言。"),
                              QStringLiteral("zh|en"));
}
