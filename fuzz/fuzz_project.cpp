// The project file: the archive, its part archives and every grid and chart part, read whole or refused.
#include "FuzzSupport.h"
#include "project/ProjectFile.h"

#include <algorithm>
#include <sys/mman.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QString error;
    const auto windows = project::readProject(fuzzsupport::bytesOf(data, size), &error);
    // File > Open reads the file itself, a sheet piece by piece into its cells: the same file is read
    // or refused alike.
    const int fd = ::memfd_create("fuzz_project", 0);
    if (fd < 0 || ::write(fd, data, size) != ssize_t(size))
        abort();
    std::vector<project::LoadedParts> loaded;
    QString fileError;
    const auto fromFile = project::readProjectFile(fd, &fileError, &loaded, {});
    ::close(fd);
    if (bool(fromFile) != bool(windows) || (!fromFile && fileError.isEmpty()))
        abort();
    if (!windows) {
        if (error.isEmpty())
            abort(); // a refusal always says why
        return 0;
    }
    // A project that was read saves again into one that reads back to the same windows. Reading gives
    // the windows saved last first, and a chart-only window's caption is stored without outer blanks.
    std::vector<project::SavedWindow> expected(windows->rbegin(), windows->rend());
    const QByteArray again = project::writeProject(expected);
    auto back = project::readProject(again);
    if (!back)
        abort();
    std::reverse(back->begin(), back->end());
    for (project::SavedWindow& w : expected)
        if (w.kind == u"1")
            w.caption = w.caption.trimmed();
    if (*back != expected)
        abort();
    return 0;
}
