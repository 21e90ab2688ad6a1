// placeholder
#include "cli/commands.h"
namespace vx::cli {
void run_speedo(const Invocation&, Streams&) {}
}  // namespace vx::cli
