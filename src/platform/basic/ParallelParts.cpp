#include "platform/basic/ParallelParts.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace basic {

namespace {

std::atomic<unsigned> workerLimit{0};

// Set on a worker for good, and on a calling thread while its job runs: a job started from inside a
// part then takes its parts one after another on that thread, and never asks for the pool it is part of.
thread_local bool insideJob = false;

class InsideJob {
public:
    InsideJob() : was_(insideJob) { insideJob = true; }
    ~InsideJob() { insideJob = was_; }
    InsideJob(const InsideJob&) = delete;
    InsideJob& operator=(const InsideJob&) = delete;

private:
    bool was_;
};

// Workers kept waiting between jobs: starting threads for every job costs milliseconds on a loaded
// virtual machine, as much as a job saves. Worker k always takes part k + 1 of a job.
class WorkerPool {
public:
    static WorkerPool& instance()
    {
        static WorkerPool pool;
        return pool;
    }

    ~WorkerPool()
    {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_)
            t.join();
    }

    unsigned started()
    {
        std::lock_guard lock(mutex_);
        return unsigned(threads_.size());
    }

    // Runs part(k) for every k in [0, parts), k = 0 on the calling thread. False, with nothing run, when
    // the pool is in use (another thread's job) or has no threads. Never called from inside a part.
    bool run(std::size_t parts, const std::function<void(std::size_t)>& part)
    {
        std::unique_lock busy(busy_, std::try_to_lock);
        if (!busy.owns_lock())
            return false;
        std::unique_lock lock(mutex_);
        try {
            while (threads_.size() + 1 < parts)
                threads_.emplace_back(&WorkerPool::loop, this, threads_.size(), generation_);
        } catch (...) {
        }
        if (threads_.size() + 1 < parts)
            return false;
        job_ = &part;
        parts_ = parts;
        pending_ = parts - 1;
        ++generation_;
        lock.unlock();
        wake_.notify_all();
        {
            const InsideJob inside;
            part(0);
        }
        lock.lock();
        done_.wait(lock, [this] { return pending_ == 0; });
        job_ = nullptr;
        return true;
    }

private:
    void loop(std::size_t index, std::uint64_t seen)
    {
        insideJob = true;
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
            if (stop_)
                return;
            seen = generation_;
            if (index + 1 >= parts_)
                continue;
            const std::function<void(std::size_t)>* part = job_;
            lock.unlock();
            (*part)(index + 1);
            lock.lock();
            if (--pending_ == 0)
                done_.notify_one();
        }
    }

    std::mutex busy_;  // one job at a time
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::vector<std::thread> threads_;
    const std::function<void(std::size_t)>* job_ = nullptr;
    std::size_t parts_ = 0, pending_ = 0;
    std::uint64_t generation_ = 0;
    bool stop_ = false;
};

}  // namespace

unsigned workerCount()
{
    // Asked once: the library reads it from the system at every call, a file read each time.
    static const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const unsigned limit = workerLimit.load(std::memory_order_relaxed);
    return limit == 0 ? cores : std::min(cores, limit);
}

unsigned startedWorkers()
{
    return WorkerPool::instance().started();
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
    const std::function<void(std::size_t)> run = [&](std::size_t k) {
        try {
            part(bound(k), bound(k + 1));
        } catch (...) {
            failures[k] = std::current_exception();
        }
    };
    // A job started inside a part, or while another thread's job runs, takes the same parts one after
    // another here. Inside a part the pool is not even asked: its busy lock may be this thread's own.
    if (insideJob || !WorkerPool::instance().run(parts, run)) {
        const InsideJob inside;
        for (std::size_t k = 0; k < parts; ++k)
            run(k);
    }
    for (const std::exception_ptr& e : failures)
        if (e)
            std::rethrow_exception(e);
}

}  // namespace basic
