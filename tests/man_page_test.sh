#!/usr/bin/env bash
# Checks the manual page as man and groff see it: no warning of any kind, a
# NAME line that whatis/apropos can index, nothing wider than an 80-column
# terminal, and the version of this build in its title line.
# Usage: man_page_test.sh path/to/veltranox.1 project-version
set -u
page=$1
version=$2
export LC_ALL=C.UTF-8
for tool in groff man lexgrog; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (tools/install-deps.sh test)"; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Prints every complaint about a page; silent when it is clean.
lint() {
  local p=$1
  groff -ww -z -Tutf8 -man "$p" 2>&1
  MANWIDTH=80 man --warnings -E UTF-8 -l "$p" 2>&1 >"$work/rendered"
  local width
  width=$(wc -L <"$work/rendered")
  [ "$width" -le 80 ] || echo "rendered $width columns wide at MANWIDTH=80"
}

# The lint must notice each kind of fault, or a clean result says nothing:
# an unknown macro, a word too long to break, and an example line (no filling,
# so no troff warning) wider than the terminal.
long=$(printf 'a%.0s' $(seq 90))
n=0
for body in ".XX" "$long" $'.EX\n'"$long"$'\n.EE'; do
  n=$((n + 1))
  printf '.TH BROKEN 1\n.SH NAME\nbroken \\- a faulty page\n.SH DESCRIPTION\n%s\n' "$body" >"$work/broken$n.1"
  [ -n "$(lint "$work/broken$n.1")" ] || {
    echo "FAIL: the lint finds nothing wrong in this page:"
    cat "$work/broken$n.1"
    exit 1
  }
done

status=0
complaints=$(lint "$page")
if [ -n "$complaints" ]; then
  echo "FAIL: warnings in $page:"
  echo "$complaints"
  status=1
fi

whatis_line=$(lexgrog "$page" 2>&1)
case "$whatis_line" in
  *': "veltranox - '*) ;;
  *) echo "FAIL: lexgrog cannot read the NAME section: $whatis_line"; status=1 ;;
esac

title=$(grep -m1 '^\.TH ' "$page")
case "$title" in
  *"\"Veltranox $version\""*) ;;
  *) echo "FAIL: the title line does not name version $version: $title"; status=1 ;;
esac

[ $status -eq 0 ] && echo "manual page is clean"
exit $status
