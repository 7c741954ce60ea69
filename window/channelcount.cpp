#include "channelcount.h"

#include "numberreading.h"

bool channelCountOutOfRange(const QString &text)
{
    const std::optional<double> count = readNumber(text);
    return count && (*count > 50 || *count < 1);
}
