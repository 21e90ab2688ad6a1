#!/usr/bin/env bash
# The shell completions as each shell runs them, installed as `make install`
# puts them: bash through bash-completion's own loader (which finds the
# installed file by the program's name) and the installed _veltranox
# function's compgen, zsh through its completion system under zpty, fish
# through `complete -C`. Each partial command line must offer exactly the
# candidates its table row names.
# Usage: completion_test.sh build-dir scratch-parent
set -u
build=$1
scratch_parent=$2
. "$(dirname "$0")/missing_tool.sh"
need_tools zsh fish
[ -f /usr/share/bash-completion/bash_completion ] ||
  skip_missing_tool "bash-completion is not installed (tools/install-deps.sh test)"
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "$scratch_parent/completion_test.XXXXXX")
trap 'rm -rf "$work"' EXIT
if ! DESTDIR="$work/root" timeout 60 cmake --install "$build" --prefix /usr >"$work/log" 2>&1; then
  echo "FAIL: cmake --install failed:"
  cat "$work/log"
  exit 1
fi
share=$work/root/usr/share
status=0

bash_offers() {
  XDG_DATA_DIRS=$share bash --norc --noprofile -c '
    . /usr/share/bash-completion/bash_completion
    _completion_loader veltranox
    read -ra COMP_WORDS <<<"$1"
    [[ $1 == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE=$1 COMP_POINT=${#1}
    _veltranox
    printf "%s\n" "${COMPREPLY[@]}" | sort -u' _ "$1"
}
zsh_offers() {
  timeout 30 zsh -f "$here/zsh_complete.zsh" "$share/zsh/vendor-completions" "$work/zsh_out" "$1"
}
fish_offers() {
  timeout 30 fish -N -c "source $share/fish/vendor_completions.d/veltranox.fish; complete -C '$1'" |
    cut -f1 | sort -u
}

# partial command line | candidates offered (sorted, blank-separated)
cases=(
  'veltranox gea|gears'
  'veltranox re|regear'
  'veltranox gears --sh|--shift'
  'veltranox --new|'
  'veltranox regear --new-t|--new-tire --new-tyre'
  'veltranox speedo --ti|--tire'
  'veltranox crawl --tire 285|285/75R16'
  'veltranox --axle 4.1|4.10 4.11'
  'veltranox help cr|crawl'
  'veltranox completion z|zsh'
  'veltranox --r|--revs-per-mile --round --rpm'
)
for c in "${cases[@]}"; do
  IFS='|' read -r line want <<<"$c"
  for shell in bash zsh fish; do
    got=$("${shell}_offers" "$line" 2>&1 | tr '\n' ' ' | sed 's/ *$//')
    [ "$got" = "$want" ] || { echo "FAIL: $shell, '$line': offers '$got', want '$want'"; status=1; }
  done
done
[ $status -eq 0 ] && echo "completions: bash, zsh and fish offer what the table says"
exit $status
