#pragma once

#include <QList>
#include <QString>

#include <optional>

// An input of a command as its message names it: the path as typed, and
// the option that gave it ("--against", "--base"; empty for a positional).
struct CommandInput
{
    QString path;
    QString option;
};

// The input that writing `output` would replace: the same file, through
// symbolic links or hard links. Nothing when the output is none of them.
std::optional<CommandInput> inputAtOutput(const QString &output, const QList<CommandInput> &inputs);
