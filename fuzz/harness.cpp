// The libFuzzer entry of one reader's harness; KORVANE_FUZZ_FEED names the feed function
// (fuzz/CMakeLists.txt builds one harness per reader from this file).
#include "fuzz/feed.h"

#include <QtGlobal>

#include <gsl/gsl_errno.h>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // As in every program of the suite: GSL reports errors through return codes, which the
    // readers check, instead of aborting.
    gsl_set_error_handler_off();
    // The readers' warnings would drown libFuzzer's own output; fatal messages still abort.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &) {
        if (type == QtFatalMsg)
            abort();
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::KORVANE_FUZZ_FEED(data, size);
    return 0;
}
