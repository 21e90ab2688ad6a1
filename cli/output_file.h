// A file written whole or not at all: the text goes into a new file beside
// it, which takes the file's name only once every byte is written, so that
// a failure (a full disk, a folder that is not there, no permission) leaves
// no partial file under that name, and the file that was there stays.
#pragma once

#include <string>
#include <string_view>

namespace vx::cli {

// Empty when written; else what went wrong, in a user's words.
std::string write_whole_file(const std::string& path, std::string_view text);

}  // namespace vx::cli
