// Writing past the file-size limit: the signal that would end the program is ignored.
#include "platform/system/FileSizeLimit.h"

#include <csignal>

namespace sys {

void failWritesPastFileSizeLimit()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace sys
