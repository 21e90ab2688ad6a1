# Sourced by the shell tests that need outside tools (tmux, GNU screen,
# Xvfb, wine, Chromium, qemu): a missing one skips the test (exit 77, which
# CTest counts as a skip with SKIP_RETURN_CODE 77) on a developer's machine,
# and fails it (exit 1) where CI=true, since CI installs every tool first.
#
#   . "$(dirname "$0")/missing_tool.sh"
#   need_tools tmux unshare          # every one on PATH, or skip_missing_tool
#   skip_missing_tool "no Chromium"  # for a tool found some other way

# Prints why and ends the test.
skip_missing_tool() {
  if [ "${CI-}" = true ] || [ "${CI-}" = 1 ]; then
    echo "FAIL: $* (CI=true, where every tool is installed first)"
    exit 1
  fi
  echo "SKIP: $*"
  exit 77
}

need_tools() {
  local tool missing=()
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
  done
  [ ${#missing[@]} -eq 0 ] || skip_missing_tool "not installed: ${missing[*]}"
}
