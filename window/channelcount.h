#pragma once

#include <QString>

// The controller serves 1 to 50 channels. A channel count outside that range
// is replaced by 50; a text that is not a number yet (an emptied box while
// the operator retypes) is left as it is.
bool channelCountOutOfRange(const QString &text);

