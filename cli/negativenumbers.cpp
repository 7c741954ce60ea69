#include "negativenumbers.h"

#include <QRegularExpression>
#include <QSet>

bool isNegativeNumber(const QString &argument)
{
    static const QRegularExpression number(QStringLiteral("^-([0-9]+([.,][0-9]*)?|[.,][0-9]+)([eE][+-]?[0-9]+)?$"));
    return number.match(argument).hasMatch();
}

QStringList withNegativeNumbersAsValues(const QStringList &arguments, const QList<QCommandLineOption> &options)
{
    QSet<QString> valued;
    for (const QCommandLineOption &option : options)
        if (!option.valueName().isEmpty())
            for (const QString &name : option.names())
                valued.insert(name);

    if (arguments.isEmpty())
        return arguments;
    QStringList flags{arguments.first()};
    QStringList positional;
    bool hasNumber = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (argument == QLatin1String("--")) {
            positional += arguments.mid(i + 1);
            break;
        }
        if (isNegativeNumber(argument)) {
            hasNumber = true;
            positional.append(argument);
            continue;
        }
        if (!argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-")) {
            positional.append(argument);
            continue;
        }
        flags.append(argument);
        // "--channel -3", "-o -5.csv": the next argument is the option's
        // value, whatever it looks like; "--channel=3" and "-ofile" carry it.
        const bool isLong = argument.startsWith(QLatin1String("--"));
        const QString name = isLong ? argument.mid(2) : argument.mid(1);
        const bool takesNext = isLong ? !name.contains(QLatin1Char('=')) && valued.contains(name)
                                      : name.size() == 1 && valued.contains(name);
        if (takesNext && i + 1 < arguments.size())
            flags.append(arguments[++i]);
    }
    if (!hasNumber)
        return arguments;
    return flags + QStringList{QStringLiteral("--")} + positional;
}
