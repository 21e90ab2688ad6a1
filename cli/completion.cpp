// placeholder
#include "cli/commands.h"
namespace vx::cli {
void run_completion(const Invocation&, Streams&) {}
}  // namespace vx::cli
