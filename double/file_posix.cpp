/*
 * Reads the input and writes the copy through plain POSIX descriptors, each owned by one object
 * that closes it at the latest when destroyed. openCopy does not truncate, so a caller can ask
 * isFile first, then call empty, and only then write from offset 0.
 */
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files.h"

namespace {

class PosixInput : public ByteSource {
public:
    explicit PosixInput(int fd) : fd_(fd) {}
    ~PosixInput() override { ::close(fd_); }

    std::ptrdiff_t read(char* buffer, size_t capacity) override
    {
        for (;;) {
            ssize_t n = ::read(fd_, buffer, capacity);
            if (n >= 0)
                return n;
            // A signal that arrives before any byte was read sets EINTR; that is no read error, so
            // the call is repeated.
            if (errno != EINTR)
                return -1;
        }
    }

private:
    int fd_;
};

class PosixCopy : public CopyOutput {
public:
    explicit PosixCopy(int fd) : fd_(fd) {}
    ~PosixCopy() override { close(); }

    bool write(const char* data, size_t size) override
    {
        while (size > 0) {
            ssize_t n = ::write(fd_, data, size);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            // A write may take only part of the data: if 4 of 10 bytes went out, the next round
            // sends the other 6.
            data += n;
            size -= size_t(n);
        }
        return true;
    }

    bool isFile(const PathText& name) override
    {
        struct stat mine, other;
        return ::fstat(fd_, &mine) == 0 && ::stat(name.c_str(), &other) == 0 && mine.st_dev == other.st_dev &&
               mine.st_ino == other.st_ino;
    }

    bool empty() override
    {
        struct stat mine;
        if (::fstat(fd_, &mine) != 0)
            return false;
        // A device or a pipe has nothing to empty.
        return !S_ISREG(mine.st_mode) || ::ftruncate(fd_, 0) == 0;
    }

    bool close() override
    {
        if (fd_ < 0)
            return true;
        int fd = fd_;
        // Cleared before the close, so that a second call or the destructor cannot close a
        // descriptor number that has been given out again.
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

}  // namespace

std::unique_ptr<ByteSource> openInput(const PathText& name)
{
    int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    return std::make_unique<PosixInput>(fd);
}

std::unique_ptr<CopyOutput> openCopy(const PathText& name)
{
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return nullptr;
    return std::make_unique<PosixCopy>(fd);
}

void removeFile(const PathText& name)
{
    ::unlink(name.c_str());
}
