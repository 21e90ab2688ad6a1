// The handlers of the commands in the table (cli/options.cpp), each in a
// file of its own.
#pragma once

#include "cli/options.h"

namespace vx::cli {

void run_solve(const Invocation& args, Streams& streams);
void run_gears(const Invocation& args, Streams& streams);
void run_regear(const Invocation& args, Streams& streams);
void run_speedo(const Invocation& args, Streams& streams);
void run_crawl(const Invocation& args, Streams& streams);
void run_chart(const Invocation& args, Streams& streams);
void run_help(const Invocation& args, Streams& streams);
void run_completion(const Invocation& args, Streams& streams);

}  // namespace vx::cli
