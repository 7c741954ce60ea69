// Arbitrary bytes as a spreadsheet of a backup. A sheet is taken whole or not
// at all: what is refused leaves nothing behind and says where; what is
// taken is a whole backup, which writes a sheet that reads back to the same
// settings and writes again byte for byte. Laid over a base, a sheet that is
// taken still gives a whole backup.
//
// Input: the sheet's bytes.

#include "backupsheet.h"
#include "fuzzcheck.h"

#include <QTimeZone>

#include <cstdint>

namespace {

// Every register of a backup, at values inside every documented range.
const Backup &base()
{
    static const Backup backup = [] {
        Backup b{1, QDateTime::fromSecsSinceEpoch(1797100000, QTimeZone::utc()), {}};
        for (quint16 reg : backupRegisters()) {
            const SettingAt at = settingAt(reg);
            b.values.insert(reg, quint16(at.setting->min > 0 ? at.setting->min : 0));
        }
        return b;
    }();
    return backup;
}

void checkTaken(const BackupSheetRead &read)
{
    FUZZ_CHECK(read.problem.isEmpty());
    FUZZ_CHECK(read.backup.isComplete());
    FUZZ_CHECK(read.backup.values.size() == backupRegisters().size());
    QString problem;
    const QByteArray written = backupCsv(read.backup, &problem);
    FUZZ_CHECK(!written.isEmpty() && problem.isEmpty());
    const BackupSheetRead again = readBackupCsv(written);
    FUZZ_CHECK(again.ok());
    FUZZ_CHECK(again.backup.values == read.backup.values);
    FUZZ_CHECK(again.backup.station == read.backup.station);
    FUZZ_CHECK(again.backup.saved == read.backup.saved);
    FUZZ_CHECK(backupCsv(again.backup) == written);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    makeApplication();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const Backup *over : {static_cast<const Backup *>(nullptr), &base()}) {
        const BackupSheetRead read = readBackupCsv(bytes, over);
        if (read.ok()) {
            checkTaken(read);
        } else {
            FUZZ_CHECK(read.backup.values.isEmpty());
        }
    }
    return 0;
}
