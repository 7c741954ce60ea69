#include "outputguard.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

bool sameFile(const QString &a, const QString &b)
{
    const QFileInfo first(a);
    const QFileInfo second(b);
    if (!first.exists() || !second.exists())
        return false;
    if (first.canonicalFilePath() == second.canonicalFilePath())
        return true;
    // Two names of one file.
    struct stat x{};
    struct stat y{};
    return ::stat(QFile::encodeName(a).constData(), &x) == 0 && ::stat(QFile::encodeName(b).constData(), &y) == 0
           && x.st_dev == y.st_dev && x.st_ino == y.st_ino;
}

} // namespace

std::optional<CommandInput> inputAtOutput(const QString &output, const QList<CommandInput> &inputs)
{
    if (output.isEmpty())
        return std::nullopt;
    for (const CommandInput &input : inputs)
        if (sameFile(output, input.path))
            return input;
    return std::nullopt;
}
