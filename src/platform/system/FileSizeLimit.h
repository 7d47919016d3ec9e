// Writing past the file-size limit (ulimit -f): a failed write, reported, never the end of the program.
#pragma once

namespace sys {

// By default the system ends a process that writes past its file-size limit (SIGXFSZ), with the work
// not yet saved and the temporary files of the save left behind. With the signal ignored, that write
// fails with EFBIG instead, and each writer reports it and removes its temporary files as after any
// other failed write. Call once at start-up.
void failWritesPastFileSizeLimit();

}  // namespace sys
