// What `veltranox --help` prints.
#pragma once

#include <string_view>

namespace vx::cli {

extern const std::string_view kUsageText;

}  // namespace vx::cli
