// The estimation and test family's command rows and procedures.
#pragma once

namespace shell {
class CommandTable;
}

namespace statistics {

void registerStatistics(shell::CommandTable& table);

} // namespace statistics
