// Standard output through one buffer that remembers why a write failed.
#include "host/cli/standard_output.h"

#include <cerrno>
#include <cstring>
#include <iostream>

#include "host/base/file_descriptor.h"
#include "host/cli/command.h"
#include "host/cli/fail.h"

namespace korvel::cli {

namespace {

bool isTerminal() {
#if defined(_WIN32)
    return _isatty(1) != 0;
#else
    return ::isatty(1) != 0;
#endif
}

}  // namespace

// A terminal sees each line as it is printed (model answers rows as they are typed); elsewhere output
// goes in blocks.
StandardOutput::StandardOutput() : buffer_(isTerminal() ? 1 : std::size_t{1} << 16), previous_(std::cout.rdbuf(this)) {
    setp(buffer_.data(), buffer_.data() + buffer_.size());
#if !defined(_WIN32)
    // Started with standard output closed: descriptor 1 is taken by /dev/null, so that no file the
    // command opens becomes it and takes the report, and the failure is said once, at the end.
    if (::fcntl(1, F_GETFD) < 0 && errno == EBADF) {
        failure_ = EBADF;
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null >= 0 && null != 1) {
            ::dup2(null, 1);
            ::close(null);
        }
    }
#endif
}

StandardOutput::~StandardOutput() { std::cout.rdbuf(previous_); }

bool StandardOutput::drain() {
    const char* at = pbase();
    while (at < pptr() && failure_ == 0) {
        const long n = base::writeDescriptor(1, at, static_cast<std::size_t>(pptr() - at));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            failure_ = n < 0 ? errno : EIO;
            break;
        }
        at += n;
    }
    // After a failure the rest is dropped: the output is incomplete either way, and the exit says so.
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return failure_ == 0;
}

StandardOutput::int_type StandardOutput::overflow(int_type next) {
    if (!drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(next, traits_type::eof())) sputc(traits_type::to_char_type(next));
    return traits_type::not_eof(next);
}

int StandardOutput::sync() { return drain() ? 0 : -1; }

int StandardOutput::finish(int exitCode) {
    drain();
    if (base::closeDescriptor(1) != 0 && failure_ == 0) failure_ = errno;
    if (failure_ == 0) return exitCode;
    // A reader that stopped reading (`| head -1`) is no news: a failure, quietly, as other tools end.
    if (failure_ == EPIPE) return kFailure;
    return fail("", std::string("cannot write standard output: ") + std::strerror(failure_));
}

}  // namespace korvel::cli
