#!/usr/bin/env bash
# The guides as a reader follows them: every link in README.md, HACKING.md
# and doc/*.md leads somewhere. A relative link names a file or folder that
# exists; a #anchor (alone, or after a Markdown file) names a heading of that
# page, by the anchors GitHub gives headings. The program's version, where
# the prose writes it out (veltranox 1.2.3, veltranox-1.2.3,
# veltranox_1.2.3), is the build's own. And each example of the command
# line ("    $ veltranox ARGS" and the indented lines below it) is what the
# program prints.
# Usage: docs_test.sh source-root project-version [emulator] program
set -u
root=$1
version=$2
program=("${@:3}")
cd "$root" || exit 1
pages=(README.md HACKING.md doc/*.md)

# The anchors of a page's headings, one a line: the heading's text without
# its marks, lower case, with spaces as hyphens and other punctuation left
# out; a second heading of the same anchor gets -1, a third -2.
anchors() {
  awk '
    /^```/ { fenced = !fenced; next }
    fenced || !/^##?#?#?#?#?[ \t]/ { next }
    {
      text = $0
      sub(/^#+[ \t]+/, "", text)
      sub(/[ \t]+#*[ \t]*$/, "", text)
      while (match(text, /\[[^]]*\]\([^)]*\)/)) {
        link = substr(text, RSTART, RLENGTH)
        sub(/\]\(.*/, "", link)
        text = substr(text, 1, RSTART - 1) substr(link, 2) substr(text, RSTART + RLENGTH)
      }
      text = tolower(text)
      gsub(/[^a-z0-9 _-]/, "", text)
      gsub(/ /, "-", text)
      if (text in seen) { seen[text]++; text = text "-" seen[text] } else { seen[text] = 0 }
      print text
    }' "$1"
}

# The link targets of a page, one a line, as "line-number target"; code
# spans and fenced blocks hold no links.
links() {
  awk '
    /^```/ { fenced = !fenced; next }
    fenced { next }
    {
      line = $0
      gsub(/`[^`]*`/, "", line)
      while (match(line, /\]\([^)]*\)/)) {
        print NR " " substr(line, RSTART + 2, RLENGTH - 3)
        line = substr(line, RSTART + RLENGTH)
      }
    }' "$1"
}

status=0
fault() {
  echo "FAIL: $1"
  status=1
}

# Runs the example that starts at line $at of $page against its output as
# written.
run_example() {
  local args got
  read -ra args <<<"$example"
  got=$("${program[@]}" "${args[@]}" 2>&1)
  [ "$got"$'\n' = "$shown" ] || fault "$page:$at: veltranox $example prints, not what the page shows:"$'\n'"$got"
}

examples() {
  local line lineno=0
  example=""
  while IFS= read -r line; do
    lineno=$((lineno + 1))
    if [ -n "$example" ] && [[ $line == "    "* && $line != "    \$ "* ]]; then
      shown+="${line:4}"$'\n'
      continue
    fi
    [ -z "$example" ] || run_example
    example=""
    if [[ $line == "    \$ veltranox "* ]]; then
      example=${line#"    \$ veltranox "}
      shown=""
      at=$lineno
    fi
  done <"$page"
  [ -z "$example" ] || run_example
}

# The check must tell the anchors GitHub would give: a heading with marks,
# punctuation and a repeat.
sample=$(mktemp)
trap 'rm -f "$sample"' EXIT
# shellcheck disable=SC2016 # the backticks are the heading's own
printf '%s\n' '# How a key travels' '## `make check`, the quick loop' '## Notes' '## Notes' >"$sample"
got=$(anchors "$sample" | tr '\n' ' ')
[ "$got" = "how-a-key-travels make-check-the-quick-loop notes notes-1 " ] ||
  fault "the anchor rule reads a test page as: $got"

for page in "${pages[@]}"; do
  [ -f "$page" ] || { fault "$page is missing"; continue; }
  dir=$(dirname "$page")
  while read -r lineno target; do
    case "$target" in
      http://* | https://* | mailto:*) continue ;;
    esac
    file=${target%%#*}
    anchor=""
    [[ $target == *"#"* ]] && anchor=${target#*#}
    if [ -z "$file" ]; then
      path=$page
    else
      path=$dir/$file
      [ -e "$path" ] || { fault "$page:$lineno: $target: no file $path"; continue; }
    fi
    if [ -n "$anchor" ]; then
      [[ $path == *.md ]] || { fault "$page:$lineno: $target: an anchor in a file that is not Markdown"; continue; }
      anchors "$path" | grep -qxF -- "$anchor" || fault "$page:$lineno: $target: no heading of $path has the anchor #$anchor"
    fi
  done < <(links "$page")

  while IFS=: read -r lineno written; do
    [ "${written:10}" = "$version" ] ||
      fault "$page:$lineno: \"$written\" is not this build's version $version (CMakeLists.txt)"
  done < <(grep -inoE 'veltranox[-_ ][0-9]+\.[0-9]+\.[0-9]+' "$page")

  examples
done
[ $status -eq 0 ] && echo "docs: every link of ${pages[*]} leads somewhere, every example is true"
exit $status
