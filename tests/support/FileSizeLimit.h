// This process's file size limit, lowered while the object lives. Past it the system refuses a write
// (EFBIG) instead of ending the process with its signal; the limit and the signal's handling come
// back as they were when the object goes.
#pragma once
#include <sys/resource.h>

#include <algorithm>
#include <csignal>

class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t bytes) : FSignal(std::signal(SIGXFSZ, SIG_IGN)) {
        ::getrlimit(RLIMIT_FSIZE, &FWas);
        struct rlimit limited = FWas;
        limited.rlim_cur = std::min(bytes, FWas.rlim_max);
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~TFileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &FWas);
        std::signal(SIGXFSZ, FSignal);
    }
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

private:
    struct rlimit FWas {};
    void (*FSignal)(int);
};
