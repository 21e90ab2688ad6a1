// The command line from arguments to answer: the command and its options
// read against the tables, then the command's handler, or its help.
#include "cli/command_line.h"

#include <string>

#include "calc/build_settings.h"
#include "cli/errors.h"
#include "cli/help_text.h"
#include "cli/invocation.h"

namespace vx {
namespace {

using namespace cli;

// The one line on standard error, and the status that goes with it.
int report(std::ostream& err, const std::string& message, int status) {
  err << "veltranox: " << message << '\n';
  err.flush();
  return status;
}

}  // namespace

int run_command_line(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                     StreamNewlines newlines, StandardOutput standard_output) {
  try {
    const Invocation args = read_invocation(argc, argv);
    Streams streams{out, newlines, standard_output};
    std::string text;
    if (args.has(Opt::HELP)) {
      text = args.named ? command_usage(*args.command) : general_usage();
    } else if (args.has(Opt::VERSION)) {
      text = "veltranox " + std::string(kVersion) + "\n";
    } else {
      args.command->run(args, streams);
      return 0;
    }
    if (!write_out(out, text)) throw CannotComplete{"cannot write the output"};
    return 0;
  } catch (const BadArguments& e) {
    return report(err, e.message, kBadArgumentsStatus);
  } catch (const CannotComplete& e) {
    return report(err, e.message, kCannotCompleteStatus);
  }
}

}  // namespace vx
