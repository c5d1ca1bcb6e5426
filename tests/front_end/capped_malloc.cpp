// An allocator that refuses, preloaded into the calculator: malloc returns
// null for every request of ORMECA_REFUSE_FROM bytes or more, as an
// allocator with a cap does (AddressSanitizer's max_allocation_size_mb, say),
// and passes the others to the C library's. Each time a refusal follows a
// request it served, the bytes in use are written to the file
// ORMECA_HEAP_LOG names, one line each.
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

extern "C" void* __libc_malloc(std::size_t size);

namespace {

std::size_t refused_from = 0;
// Not yet opened: -2.
int log_fd = -2;
bool refusing = false;

void start()
{
    const char* from = std::getenv("ORMECA_REFUSE_FROM");
    refused_from = from ? std::strtoull(from, nullptr, 10) : 0;
    const char* log = std::getenv("ORMECA_HEAP_LOG");
    log_fd = log ? open(log, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644) : -1;
}

void log_heap_in_use()
{
    const struct mallinfo2 info = mallinfo2();
    char line[32];
    const int length = std::snprintf(line, sizeof line, "%zu\n", info.uordblks + info.hblkhd);
    if (log_fd >= 0 && length > 0 && write(log_fd, line, static_cast<std::size_t>(length)) < 0)
        log_fd = -1;
}

} // namespace

extern "C" void* malloc(std::size_t size) noexcept
{
    if (log_fd == -2)
        start();
    if (refused_from == 0 || size < refused_from) {
        refusing = false;
        return __libc_malloc(size);
    }
    if (!refusing)
        log_heap_in_use();
    refusing = true;
    return nullptr;
}
