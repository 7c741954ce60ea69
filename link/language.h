#pragma once

#include <QCommandLineOption>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

// The language the programs speak. Chinese is the texts' own language and
// needs no translation; English comes from the translation built into the
// programs. Only words change: numbers keep the locale's notation.
enum class Language : quint8 { Chinese, English };

struct LanguageChoice
{
    Language language = Language::Chinese;
    // --lang given with a value other than zh or en ("" when it has none):
    // the program says so once the language above is in use.
    std::optional<QString> badValue;
};

// English when the first of the system's UI languages (from LANGUAGE,
// LC_ALL, LC_MESSAGES, LANG) is a language other than Chinese; Chinese
// otherwise, the C and POSIX locales included.
Language systemLanguage(const QStringList &uiLanguages);

// --lang zh|en (or --lang=zh|en) among the program's arguments, the last one
// before any "--" counting; without it, the system's language. Read before
// the command line is parsed, so that the parser's help is in the language.
LanguageChoice chooseLanguage(const QStringList &arguments,
                              const QStringList &uiLanguages = QLocale::system().uiLanguages());

// Puts the language in force for every text built from now on; false when
// the English translation could not be loaded.
bool useLanguage(Language language);

// The usage error for a bad --lang value, in the language in force.
QString badLanguageMessage(const QString &value);

// --lang, for each program's parser.
QCommandLineOption languageOption();
