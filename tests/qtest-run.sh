#!/usr/bin/env bash
# Runs one Qt Test executable for CTest: tests/qtest-run.sh EXECUTABLE [ARG...]
# Qt Test ends with 0 also when no case ran, every one skipped; this ends with 77 then, which
# CTest shows as skipped (SKIP_RETURN_CODE), the reasons in the output. A failure stays a failure.
out=$(mktemp) || exit 1
trap 'rm -f "$out"' EXIT

"$@" 2>&1 | tee "$out"
status=${PIPESTATUS[0]}
[ "$status" -eq 0 ] || exit "$status"

# initTestCase and cleanupTestCase pass even when every case is skipped.
passed=$(grep -E '^PASS   : ' "$out" | grep -Evc '::(initTestCase|cleanupTestCase)\(\)$')
if [ "$passed" -eq 0 ] && grep -q '^SKIP   : ' "$out"; then
    echo "every case skipped" >&2
    exit 77
fi
exit 0
