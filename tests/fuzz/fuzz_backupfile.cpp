// Arbitrary bytes as a backup file. The reader takes a file whole or not at
// all: what it refuses leaves nothing behind and says which key is at fault;
// what it takes is a whole backup that writes back to a file it takes again,
// to the same settings, and that file writes back byte for byte.
//
// Input: the file's bytes.

#include "backupfile.h"
#include "fuzzcheck.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    makeApplication();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const BackupFileRead read = readBackupJson(bytes);

    if (!read.ok()) {
        FUZZ_CHECK(read.backup.values.isEmpty());
        FUZZ_CHECK(!read.problem.message.isEmpty());
        FUZZ_CHECK(read.problem.message.contains(read.problem.key));
        return 0;
    }

    FUZZ_CHECK(read.problem.message.isEmpty());
    FUZZ_CHECK(read.backup.isComplete());
    FUZZ_CHECK(read.backup.values.size() == backupRegisters().size());
    FUZZ_CHECK(read.backup.station >= 0 && read.backup.station <= 255);
    FUZZ_CHECK(read.backup.saved.isValid());

    QString problem;
    const QByteArray written = backupJson(read.backup, &problem);
    FUZZ_CHECK(!written.isEmpty() && problem.isEmpty());
    const BackupFileRead again = readBackupJson(written);
    FUZZ_CHECK(again.ok());
    FUZZ_CHECK(again.backup.values == read.backup.values);
    FUZZ_CHECK(again.backup.station == read.backup.station);
    FUZZ_CHECK(again.backup.saved == read.backup.saved);
    FUZZ_CHECK(backupJson(again.backup) == written);
    return 0;
}
