#!/usr/bin/env bash
# Gathers the release's artefacts into one folder, made afresh, and lists
# them with their SHA-256 sums in SHA256SUMS, in the form `sha256sum -c`
# reads, sorted by name. `make release` builds the artefacts first.
# Usage: release-folder.sh folder file[=name]...
# (name: what the file is called in the folder; its own name by default)
set -euo pipefail
export LC_ALL=C
folder=$1
shift
rm -rf "$folder"
mkdir -p "$folder"
for arg in "$@"; do
  file=${arg%%=*}
  name=$(basename "$file")
  [[ "$arg" == *=* ]] && name=${arg#*=}
  [ -f "$file" ] || { echo "release-folder: $file is missing" >&2; exit 1; }
  [ ! -e "$folder/$name" ] || { echo "release-folder: two files named $name" >&2; exit 1; }
  cp "$file" "$folder/$name"
done
(cd "$folder" && find . -maxdepth 1 -type f ! -name SHA256SUMS -printf '%P\n' | sort | xargs -d '\n' sha256sum -- >SHA256SUMS)
echo "$folder: $(($(wc -l <"$folder/SHA256SUMS"))) files and SHA256SUMS"
