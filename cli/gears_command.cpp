// placeholder
#include "cli/commands.h"
namespace vx::cli {
void run_gears(const Invocation&, Streams&) {}
}  // namespace vx::cli
