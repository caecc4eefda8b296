#!/usr/bin/env bash
# check_versions.sh VERSION PROGRAM...: each program's --version is "NAME VERSION", one line, status 0.
set -uo pipefail
version=$1
shift
status=0
for program in "$@"; do
  name=$(basename "$program")
  said=$("$program" --version 2>&1)
  rc=$?
  if [ $rc -ne 0 ] || [ "$said" != "$name $version" ]; then
    echo "FAIL: $name --version said \"$said\" (status $rc), not \"$name $version\"" >&2
    status=1
  fi
done
exit $status
