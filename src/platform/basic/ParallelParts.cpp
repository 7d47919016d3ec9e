#include "platform/basic/ParallelParts.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>
#include <vector>

namespace basic {

namespace {
std::atomic<unsigned> workerLimit{0};
}

unsigned workerCount()
{
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const unsigned limit = workerLimit.load(std::memory_order_relaxed);
    return limit == 0 ? cores : std::min(cores, limit);
}

void setWorkerLimit(unsigned limit)
{
    workerLimit.store(limit, std::memory_order_relaxed);
}

std::size_t partCount(std::size_t n, std::size_t minPart)
{
    const std::size_t most = n / std::max<std::size_t>(1, minPart);
    return std::clamp<std::size_t>(most, 1, workerCount());
}

void parallelParts(std::size_t n, std::size_t minPart, const std::function<void(std::size_t, std::size_t)>& part)
{
    if (n == 0)
        return;
    const std::size_t parts = partCount(n, minPart);
    if (parts == 1) {
        part(0, n);
        return;
    }
    auto bound = [n, parts](std::size_t k) { return n / parts * k + std::min(k, n % parts); };
    std::vector<std::exception_ptr> failures(parts);
    std::vector<std::thread> others;
    others.reserve(parts - 1);
    auto run = [&](std::size_t k) {
        try {
            part(bound(k), bound(k + 1));
        } catch (...) {
            failures[k] = std::current_exception();
        }
    };
    try {
        for (std::size_t k = 1; k < parts; ++k)
            others.emplace_back(run, k);
    } catch (...) {
        // No thread to be had: the parts not started run here.
        for (std::size_t k = others.size() + 1; k < parts; ++k)
            run(k);
    }
    run(0);
    for (std::thread& t : others)
        t.join();
    for (const std::exception_ptr& e : failures)
        if (e)
            std::rethrow_exception(e);
}

}  // namespace basic
