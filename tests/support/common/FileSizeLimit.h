#pragma once
// A full disk for one test, without a small filesystem: the process may not write files larger
// than a given size while the object lives, and a write beyond it fails with EFBIG.

#include <signal.h>
#include <sys/resource.h>

namespace testing_support {

class FileSizeLimit final {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &_old);
        _oldHandler = signal(SIGXFSZ, SIG_IGN);
        rlimit limit{bytes, _old.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &_old);
        signal(SIGXFSZ, _oldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit _old{};
    sighandler_t _oldHandler;
};

}  // namespace testing_support
