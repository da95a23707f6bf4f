// The connection's loop as the library runs it (keep-alive up to its count), over a socket stream of our
// own whose reads stop at the head's deadline; the library's request parser sees no difference.
#include "host/watch/guarded_server.h"

#include <algorithm>
#include <array>

#include "host/watch/server_socket.h"

namespace korvel::watch {
namespace {

using Clock = std::chrono::steady_clock;

class DeadlineStream : public httplib::Stream {
public:
    DeadlineStream(socket_t socket, std::chrono::milliseconds readTimeout, std::chrono::milliseconds writeTimeout)
        : socket_(socket), readTimeout_(readTimeout), writeTimeout_(writeTimeout) {}

    void headBy(Clock::time_point deadline) { headDeadline_ = deadline; }
    void headRead() { headDeadline_.reset(); }
    bool hasBuffered() const { return at_ < end_; }

    bool is_readable() const override {
        if (hasBuffered()) return true;
        if (headDeadline_ && Clock::now() >= *headDeadline_) return false;  // however fast the bytes still come
        return socketReady(socket_, false, readWait());
    }
    bool is_writable() const override { return socketReady(socket_, true, writeTimeout_); }

    ssize_t read(char* ptr, size_t size) override {
        if (!hasBuffered()) {
            if (!is_readable()) return -1;
            const long got = receiveSome(socket_, buffer_.data(), buffer_.size());
            if (got <= 0) return got;
            at_ = 0;
            end_ = static_cast<std::size_t>(got);
        }
        const std::size_t taken = std::min(size, end_ - at_);
        std::copy_n(buffer_.data() + at_, taken, ptr);
        at_ += taken;
        return static_cast<ssize_t>(taken);
    }

    ssize_t write(const char* ptr, size_t size) override {
        if (!is_writable()) return -1;
        return sendSome(socket_, ptr, size);
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override { socketAddress(socket_, true, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { socketAddress(socket_, false, ip, port); }
    socket_t socket() const override { return socket_; }

private:
    // The read timeout, cut short by the head's deadline while the head is read.
    std::chrono::milliseconds readWait() const {
        if (!headDeadline_) return readTimeout_;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*headDeadline_ - Clock::now());
        return std::clamp(left, std::chrono::milliseconds(0), readTimeout_);
    }

    socket_t socket_;
    std::chrono::milliseconds readTimeout_, writeTimeout_;
    std::optional<Clock::time_point> headDeadline_;
    std::array<char, 4096> buffer_{};
    std::size_t at_ = 0, end_ = 0;
};

// One of the long readers' places while a head is read; none past the cap.
class ReadingPlace {
public:
    ReadingPlace(std::atomic<int>& reading, int cap) : reading_(reading) {
        held_ = reading_.fetch_add(1) < cap;
        if (!held_) reading_.fetch_sub(1);
    }
    ~ReadingPlace() { release(); }
    ReadingPlace(const ReadingPlace&) = delete;
    ReadingPlace& operator=(const ReadingPlace&) = delete;
    bool held() const { return held_; }
    void release() {
        if (held_) reading_.fetch_sub(1);
        held_ = false;
    }

private:
    std::atomic<int>& reading_;
    bool held_ = false;
};

std::chrono::milliseconds milliseconds(time_t seconds, time_t microseconds) {
    return std::chrono::milliseconds(seconds * 1000 + microseconds / 1000);
}

}  // namespace

bool GuardedServer::process_and_close_socket(socket_t sock) {
    DeadlineStream stream(sock, milliseconds(read_timeout_sec_, read_timeout_usec_),
                          milliseconds(write_timeout_sec_, write_timeout_usec_));
    bool served = false;
    for (std::size_t count = 0; count < keep_alive_max_count_ && svr_sock_ != INVALID_SOCKET; ++count) {
        ReadingPlace place(reading_, longReaders_());
        const auto start = Clock::now();
        stream.headBy(place.held() ? start + kRequestHeadDeadline : start + kCrowdedHeadDeadline);
        // Between requests: the next one's first byte, within the keep-alive time and the head's deadline.
        if (!stream.hasBuffered() && !stream.is_readable()) break;
        bool closed = false;
        bool headWhole = false;
        served = process_request(stream, count + 1 == keep_alive_max_count_, closed, [&](httplib::Request&) {
            headWhole = true;
            stream.headRead();
            place.release();
        });
        stream.headRead();
        // A head cut by its deadline was answered 400; what follows it is not a request.
        if (!served || closed || !headWhole) break;
    }
    closeSocket(sock);
    return served;
}

}  // namespace korvel::watch
