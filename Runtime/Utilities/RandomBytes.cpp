#include "Runtime/Utilities/RandomBytes.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/random.h>
#include <unistd.h>

namespace
{
bool ReadGetrandom(uint8_t* out, size_t size)
{
    while (size > 0)
    {
        const ssize_t got = getrandom(out, size, 0);
        if (got < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        out += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

bool ReadDevURandom(uint8_t* out, size_t size)
{
    const int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = true;
    while (size > 0)
    {
        const ssize_t got = read(fd, out, size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
        {
            ok = false;
            break;
        }
        out += got;
        size -= static_cast<size_t>(got);
    }
    close(fd);
    return ok;
}

void FillFromRandomDevice(uint8_t* out, size_t size)
{
    std::random_device device;
    for (size_t i = 0; i < size; i += sizeof(uint32_t))
    {
        const uint32_t word = device();
        const size_t n = (size - i) < sizeof(word) ? (size - i) : sizeof(word);
        std::memcpy(out + i, &word, n);
    }
}
}

bool FillRandomBytes(void* buffer, size_t size)
{
    uint8_t* out = static_cast<uint8_t*>(buffer);
    if (ReadGetrandom(out, size) || ReadDevURandom(out, size))
        return true;
    FillFromRandomDevice(out, size);
    return false;
}
