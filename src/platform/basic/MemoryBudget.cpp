// What this process can take in memory, read from the system.
#include "platform/basic/MemoryBudget.h"

#include "platform/basic/MemoryReuse.h"
#include "platform/basic/ParallelParts.h"

#include <QThreadPool>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <limits>
#include <string_view>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

namespace basic {

namespace {

constexpr std::int64_t MemoryMB = std::int64_t(1) << 20;

// The headroom. Beside what a reading is charged, the program needs real memory to build the windows of
// what it read and paint them (backing stores, glyph caches, the grid's headers), and the reading's own
// buffers (pieces read ahead, memory taken ahead of a sheet's cells). The windows take over the models
// read, so that room grows with the project: as much again as it may take is kept beside it, at most
// 256 MB. A fixed 256 MB would leave nothing under a tight limit, where a small project still fits.
constexpr std::int64_t ProgramRoom = 256 * MemoryMB;
// Under an address-space limit every mapping counts, used or not. Each thread still to be started keeps
// room for its stack: Qt's painting waits for its pool's threads, so one that cannot start hangs the
// program, and room for those not running is kept whatever is read (those running have theirs). The
// threads of a reading (parallel jobs' workers, a read-ahead) are kept room for only where the reading
// starts them: a small reading starts none, and under a tight limit the room of threads it never starts
// would leave it nothing. glibc gives a thread that allocates an arena of up to 64 MB reserved up front,
// and 64 MB more each time one fills, up to the library's limit of arenas, which counts the main one
// (grown in place, as it is used) among them: each arena that a new thread, or a core of a parallel job
// the reading runs, may make or grow keeps that much. Once keepFreedMemoryForReuse set the limit to the
// main arena alone, as it does under an address-space limit, none is kept.
constexpr std::int64_t ArenaReserve = 64 * MemoryMB;
// Where the system tells nothing at all, what any machine this program runs on has.
constexpr std::int64_t UnknownMachine = 1024 * MemoryMB;
// A control group's "no limit" is a count of pages near 2^63 bytes.
constexpr std::int64_t NoGroupLimit = std::int64_t(1) << 60;

std::int64_t threadsStarted(const MemoryReadings& r, ReadingThreads threads)
{
    return std::int64_t(r.threadsToStart) + (threads == ReadingThreads::Started ? r.readingThreads : 0);
}

std::int64_t dataThreadRoom(const MemoryReadings& r, ReadingThreads threads)
{
    return threadsStarted(r, threads) * r.threadStack;
}

// What a reading may take of what a limit leaves, the room for its windows kept beside it.
std::int64_t besideProgramRoom(std::int64_t left)
{
    return left - std::min(ProgramRoom, std::max<std::int64_t>(left, 0) / 2);
}

std::int64_t halfOfTheMachine(const MemoryReadings& r)
{
    return r.physical > 0 ? r.physical / 2 : UnknownMachine;
}

std::string systemFileText(const std::string& path)
{
    std::string out;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return out;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        out.append(buffer, size_t(n));
    }
    ::close(fd);
    return out;
}

std::vector<std::string_view> listingParts(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    for (;;) {
        const size_t at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos)
            return parts;
        text.remove_prefix(at + 1);
    }
}

std::string_view trimmedListing(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

// A whole number that is the whole text (blanks around it aside); -1 for anything else.
std::int64_t listedWholeNumber(std::string_view s)
{
    s = trimmedListing(s);
    std::int64_t v = -1;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc {} && end == s.data() + s.size() && v >= 0 ? v : -1;
}

// The number after "key" at the start of a line of a "key value [unit]" listing (meminfo, status,
// memory.stat); -1 when there is no such line.
std::int64_t listedValue(std::string_view text, std::string_view key)
{
    for (std::string_view line : listingParts(text, '\n')) {
        if (line.size() <= key.size() || line.substr(0, key.size()) != key)
            continue;
        std::string_view rest = trimmedListing(line.substr(key.size()));
        if (rest.empty() || (line[key.size()] != ' ' && line[key.size()] != '\t'))
            continue;
        return listedWholeNumber(rest.substr(0, rest.find(' ')));
    }
    return -1;
}

// mountinfo writes a blank, a tab, a line break and a backslash in a path as octal escapes.
std::string mountPath(std::string_view s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '3') {
            out += char((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0'));
            i += 3;
        } else {
            out += s[i];
        }
    }
    return out;
}

bool listHoldsName(std::string_view list, std::string_view name)
{
    const std::vector<std::string_view> names = listingParts(list, ',');
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Where a control-group hierarchy is mounted: the group path its root stands for and its mount point.
struct GroupMount {
    std::string root;
    std::string point;
    bool found = false;
};

// The mount of the version 2 hierarchy, or (v1) of the version 1 hierarchy that holds the memory
// controller.
GroupMount groupMountOf(const std::string& mountinfo, bool v1)
{
    for (std::string_view line : listingParts(mountinfo, '\n')) {
        // "id parent major:minor root point options [optional fields] - type source super-options"
        const std::vector<std::string_view> f = listingParts(line, ' ');
        const auto dash = std::find(f.begin(), f.end(), std::string_view("-"));
        if (f.size() < 5 || dash == f.end() || f.end() - dash < 4)
            continue;
        const bool wanted = v1 ? dash[1] == "cgroup" && listHoldsName(dash[3], "memory") : dash[1] == "cgroup2";
        if (wanted)
            return { mountPath(f[3]), mountPath(f[4]), true };
    }
    return {};
}

// The process's group path in the hierarchy (v1: the one that holds the memory controller).
std::string groupPathOf(const std::string& cgroups, bool v1, bool& found)
{
    for (std::string_view line : listingParts(cgroups, '\n')) {
        // "id:controllers:path"
        const size_t first = line.find(':');
        const size_t second = first == std::string_view::npos ? first : line.find(':', first + 1);
        if (second == std::string_view::npos)
            continue;
        const std::string_view controllers = line.substr(first + 1, second - first - 1);
        if (v1 ? listHoldsName(controllers, "memory") : line.substr(0, first) == "0" && controllers.empty()) {
            found = true;
            return std::string(line.substr(second + 1));
        }
    }
    found = false;
    return {};
}

// The threads of Qt's pool running now: the pool names its threads so, and the system shows the name of
// each thread of this process. Read without allocating: the budget is read where memory may be short
// (and often, as charts paint).
constexpr std::string_view PoolThreadName = "Thread (pooled)";
int runningPoolThreads()
{
    int running = 0;
    DIR* tasks = ::opendir("/proc/self/task");
    if (!tasks)
        return running;
    while (const dirent* e = ::readdir(tasks)) {
        if (e->d_name[0] == '.')
            continue;
        char path[64];
        std::snprintf(path, sizeof path, "/proc/self/task/%.20s/comm", e->d_name);
        const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        char name[32];
        const ssize_t n = ::read(fd, name, sizeof name);
        ::close(fd);
        if (n > 0)
            running += trimmedListing(std::string_view(name, size_t(n))) == PoolThreadName;
    }
    ::closedir(tasks);
    return running;
}

} // namespace

GroupMemory groupMemory(const std::string& mountinfo, const std::string& cgroups,
    const std::function<std::string(const std::string& path)>& readFile)
{
    GroupMemory out;
    for (const bool v1 : { true, false }) {
        const GroupMount mount = groupMountOf(mountinfo, v1);
        bool listed = false;
        const std::string path = groupPathOf(cgroups, v1, listed);
        if (!mount.found || !listed)
            continue;
        // The group as seen below the mount's root: a group outside what is mounted cannot be read.
        std::string below;
        if (mount.root == "/")
            below = path;
        else if (path == mount.root || path.starts_with(mount.root + "/"))
            below = path.substr(mount.root.size());
        else
            continue;
        while (below.size() > 1 && below.back() == '/')
            below.pop_back();
        if (below == "/")
            below.clear();
        // From the process's group up to the hierarchy's root: each limits all below it.
        for (;;) {
            const std::string dir = mount.point + below + "/";
            const std::int64_t limit = v1 ? listedWholeNumber(readFile(dir + "memory.limit_in_bytes"))
                                           : listedWholeNumber(readFile(dir + "memory.max"));
            if (limit >= 0 && limit < NoGroupLimit) {
                const std::int64_t used
                    = listedWholeNumber(readFile(dir + (v1 ? "memory.usage_in_bytes" : "memory.current")));
                const std::string stat = readFile(dir + "memory.stat");
                std::int64_t cache = 0;
                for (const char* key : { "active_file", "inactive_file" }) {
                    std::int64_t v = v1 ? listedValue(stat, std::string("total_") + key) : -1;
                    if (v < 0)
                        v = listedValue(stat, key);
                    cache += std::max<std::int64_t>(v, 0);
                }
                const std::int64_t left = limit - std::max<std::int64_t>(used - cache, 0);
                out.limit = out.limit < 0 ? limit : std::min(out.limit, limit);
                out.left = out.left < 0 ? left : std::min(out.left, left);
            }
            if (below.empty())
                break;
            below.resize(below.rfind('/'));
        }
        // The memory controller sits in one hierarchy only.
        break;
    }
    return out;
}

MemoryReadings readMemory()
{
    MemoryReadings r;
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageBytes = ::sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageBytes > 0)
        r.physical = std::int64_t(pages) * pageBytes;
    const std::string meminfo = systemFileText("/proc/meminfo");
    if (r.physical < 0)
        if (const std::int64_t kb = listedValue(meminfo, "MemTotal:"); kb >= 0)
            r.physical = kb * 1024;
    if (const std::int64_t kb = listedValue(meminfo, "MemAvailable:"); kb >= 0)
        r.available = kb * 1024;
    const std::string status = systemFileText("/proc/self/status");
    r.addressSpaceInUse = std::max<std::int64_t>(listedValue(status, "VmSize:"), 0) * 1024;
    r.dataInUse = std::max<std::int64_t>(listedValue(status, "VmData:"), 0) * 1024;
    auto limitOf = [](int resource) -> std::int64_t {
        rlimit l {};
        if (::getrlimit(resource, &l) != 0 || l.rlim_cur == RLIM_INFINITY
            || l.rlim_cur > rlim_t(std::numeric_limits<std::int64_t>::max()))
            return -1;
        return std::int64_t(l.rlim_cur);
    };
    r.addressSpaceLimit = limitOf(RLIMIT_AS);
    r.dataLimit = limitOf(RLIMIT_DATA);
    const GroupMemory group = groupMemory(systemFileText("/proc/self/mountinfo"), systemFileText("/proc/self/cgroup"), systemFileText);
    r.groupLeft = group.left;
    pthread_attr_t attr;
    if (::pthread_getattr_default_np(&attr) == 0) {
        size_t stack = 0;
        if (::pthread_attr_getstacksize(&attr, &stack) == 0 && stack > 0)
            r.threadStack = std::int64_t(stack) + pageBytes; // and its guard page
        ::pthread_attr_destroy(&attr);
    }
    r.cores = int(std::max(1u, std::thread::hardware_concurrency()));
    r.mallocArenas = int(mallocArenaLimit());
    const QThreadPool* pool = QThreadPool::globalInstance();
    r.threadsToStart = std::max(pool ? pool->maxThreadCount() - runningPoolThreads() : 0, 0);
    r.readingThreads = std::max(int(workerCount()) - 1 - int(startedWorkers()), 0) + 1;
    return r;
}

std::int64_t addressSpaceThreadRoom(const MemoryReadings& r, ReadingThreads threads)
{
    const std::int64_t started = threadsStarted(r, threads);
    const std::int64_t growing = started + (threads == ReadingThreads::Started ? std::max(r.cores, 1) : 0);
    const std::int64_t arenas = std::min<std::int64_t>(std::max(r.mallocArenas - 1, 0), growing);
    return started * r.threadStack + arenas * ArenaReserve;
}

std::int64_t memoryBudget(const MemoryReadings& r, ReadingThreads threads)
{
    std::int64_t most = halfOfTheMachine(r);
    auto limit = [&](std::int64_t left) { most = std::min(most, left); };
    if (r.available >= 0)
        limit(besideProgramRoom(r.available));
    if (r.groupLeft >= 0)
        limit(besideProgramRoom(r.groupLeft));
    if (r.addressSpaceLimit >= 0)
        limit(besideProgramRoom(
            r.addressSpaceLimit - r.addressSpaceInUse - addressSpaceThreadRoom(r, threads)));
    if (r.dataLimit >= 0)
        limit(besideProgramRoom(r.dataLimit - r.dataInUse - dataThreadRoom(r, threads)));
    return std::max<std::int64_t>(most, 0);
}

std::optional<OwnRoom> ownRoomShort(const MemoryReadings& r, ReadingThreads threads)
{
    if (memoryBudget(r, threads) >= LeastNamedBytes)
        return std::nullopt;
    if (r.addressSpaceLimit >= 0) {
        const std::int64_t room = addressSpaceThreadRoom(r, threads);
        if (besideProgramRoom(r.addressSpaceLimit - r.addressSpaceInUse - room) < LeastNamedBytes)
            return OwnRoom { true, r.addressSpaceLimit, r.addressSpaceInUse, room };
    }
    if (r.dataLimit >= 0) {
        const std::int64_t room = dataThreadRoom(r, threads);
        if (besideProgramRoom(r.dataLimit - r.dataInUse - room) < LeastNamedBytes)
            return OwnRoom { false, r.dataLimit, r.dataInUse, room };
    }
    return std::nullopt;
}

std::int64_t memoryCeiling(const MemoryReadings& r)
{
    return halfOfTheMachine(r);
}

} // namespace basic
