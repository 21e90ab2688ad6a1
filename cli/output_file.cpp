// Only the C library's files: the command line knows no operating system.
// A rename over an existing file replaces it on POSIX systems, at once;
// where the C library refuses to (Windows), the old file goes first.
#include "cli/output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vx::cli {
namespace {

bool exists(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f) std::fclose(f);
  return f != nullptr;
}

}  // namespace

std::string write_whole_file(const std::string& path, std::string_view text) {
  const auto failed = [&](int error) {
    return "cannot write " + path + ": " + std::strerror(error);
  };
  // A name beside the file that nothing has yet.
  std::string part;
  for (int n = 0; n < 1000; ++n) {
    part = path + ".part" + std::to_string(n);
    if (!exists(part)) break;
  }
  std::FILE* f = std::fopen(part.c_str(), "wb");
  if (!f) return failed(errno);
  errno = 0;
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size() &&
                       std::fflush(f) == 0 && std::ferror(f) == 0;
  const int error = errno;
  if (std::fclose(f) != 0 || !written) {
    const int why = written ? errno : error;
    std::remove(part.c_str());
    return failed(why != 0 ? why : EIO);
  }
  if (std::rename(part.c_str(), path.c_str()) != 0) {
    const int why = errno;
    // Only a C library that will not rename over a file says EEXIST (or, for
    // one it may not replace, EACCES); whatever else stands there (a
    // folder) stays.
    const bool over_a_file = (why == EEXIST || why == EACCES) && exists(path);
    if (!over_a_file || std::remove(path.c_str()) != 0 ||
        std::rename(part.c_str(), path.c_str()) != 0) {
      std::remove(part.c_str());
      return failed(why);
    }
  }
  return "";
}

}  // namespace vx::cli
