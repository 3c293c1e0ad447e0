// One libFuzzer program: the entry named by SV_FUZZ_ENTRY (FuzzEntries.h).

#include "FuzzEntries.h"
#include "platform/Log.h"

#include <QCoreApplication>
#include <cstddef>
#include <cstdint>

static const sv::fuzz::Entry* s_entry = nullptr;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
    sv::log::setConsoleEnabled(false);
    sv::log::setMaximumLevel(sv::log::Level::Error);
    sv::fuzz::initialize();
    s_entry = sv::fuzz::entry(QStringLiteral(SV_FUZZ_ENTRY));
    return s_entry ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    s_entry->run(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    return 0;
}
