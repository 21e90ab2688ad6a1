// placeholder
#include "cli/commands.h"
namespace vx::cli {
void run_regear(const Invocation&, Streams&) {}
}  // namespace vx::cli
