// placeholder
#include "cli/commands.h"
namespace vx::cli {
void run_crawl(const Invocation&, Streams&) {}
}  // namespace vx::cli
