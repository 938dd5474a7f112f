/*
 * The library's side of a channel for tests that run without the library:
 * opens a channel device the way the library does and reads what the
 * scripted modem writes, waiting on the descriptor.
 */
#ifndef TESTS_TESTKIT_DEVICE_CLIENT_H
#define TESTS_TESTKIT_DEVICE_CLIENT_H

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <string_view>

#include "testkit_common.h"

class DeviceClient {
public:
    explicit DeviceClient(const std::string &path) : fd_(open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC)) {}
    ~DeviceClient()
    {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    DeviceClient(const DeviceClient &) = delete;
    DeviceClient &operator=(const DeviceClient &) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    int Fd() const { return fd_; }

    bool Write(std::string_view bytes) const
    {
        size_t done = 0;
        while (done < bytes.size()) {
            ssize_t n = write(fd_, bytes.data() + done, bytes.size() - done);
            if (n <= 0) {
                return false;
            }
            done += static_cast<size_t>(n);
        }
        return true;
    }

    // Everything read until the data ends with `end` (or the safety deadline).
    std::string ReadUntil(std::string_view end)
    {
        const auto deadline = std::chrono::steady_clock::now() + testkit::kSafetyDeadline;
        while (!pending_.ends_with(end)) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !ReadSome(static_cast<int>(left.count()))) {
                break;
            }
        }
        std::string out;
        out.swap(pending_);
        return out;
    }

    // True when bytes are waiting right now.
    bool HasInput() const
    {
        struct pollfd pfd = {fd_, POLLIN, 0};
        return poll(&pfd, 1, 0) > 0 && (pfd.revents & POLLIN) != 0;
    }

private:
    bool ReadSome(int timeoutMs)
    {
        struct pollfd pfd = {fd_, POLLIN, 0};
        if (poll(&pfd, 1, timeoutMs) <= 0) {
            return false;
        }
        char buffer[4096];
        ssize_t n = read(fd_, buffer, sizeof(buffer));
        if (n <= 0) {
            return false;
        }
        pending_.append(buffer, static_cast<size_t>(n));
        return true;
    }

    int fd_;
    std::string pending_;
};

#endif
